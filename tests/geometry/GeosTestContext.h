#pragma once
// The GEOS context of the tests that check our geometry with GEOS: one reentrant context
// per checker object, its notices and errors printed on stderr.
#include <geos_c.h>

#include <cstdarg>
#include <cstdio>

namespace geostest {

inline void Message(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
}

class TContext {
public:
    TContext() : ctx_(GEOS_init_r())
    {
        GEOSContext_setNoticeHandler_r(ctx_, Message);
        GEOSContext_setErrorHandler_r(ctx_, Message);
    }
    ~TContext() { GEOS_finish_r(ctx_); }
    TContext(const TContext&) = delete;
    TContext& operator=(const TContext&) = delete;
    GEOSContextHandle_t Handle() const { return ctx_; }

private:
    GEOSContextHandle_t ctx_;
};

} // namespace geostest
