#include "import/Nc1Patterns.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

namespace vltp {

namespace {

// One compiled pattern with its own match data; used from one thread at a time per
// pattern object, which the thread-local instances below guarantee.
class TPattern {
public:
    explicit TPattern(const char* pattern)
    {
        int err = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_NO_UTF_CHECK, &err,
                              &offset, nullptr);
        if (code_ == nullptr)
            throw std::logic_error("NC1 pattern does not compile");
        match_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    ~TPattern()
    {
        pcre2_match_data_free(match_);
        pcre2_code_free(code_);
    }
    TPattern(const TPattern&) = delete;
    TPattern& operator=(const TPattern&) = delete;

    bool Whole(std::string_view s) const
    {
        // Anchored at both ends by the patterns themselves; a line is at most a few
        // hundred bytes, so matching is bounded.
        const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), 0, 0, match_, nullptr);
        return rc >= 0;
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* match_ = nullptr;
};

const TPattern& Decimal()
{
    thread_local const TPattern p(R"(\A[-+]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)\z)");
    return p;
}
const TPattern& Whole()
{
    thread_local const TPattern p(R"(\A[0-9]+\z)");
    return p;
}
const TPattern& BlockHeader()
{
    thread_local const TPattern p(R"(\A[A-Z]{2}\z)");
    return p;
}
const TPattern& DstvBlock()
{
    thread_local const TPattern p(R"(\A(?:ST|EN|AK|IK|BO|SI|KO|PU|KA|SC|TO|UE|PR|EB|VB|LP|RT|WA|FP|LK|BR|GR|FB|NU)\z)");
    return p;
}

} // namespace

bool IsNc1Decimal(std::string_view s) { return Decimal().Whole(s); }
bool IsNc1Whole(std::string_view s) { return Whole().Whole(s); }
bool IsNc1BlockHeader(std::string_view s) { return BlockHeader().Whole(s); }
bool IsDstvBlockName(std::string_view s) { return DstvBlock().Whole(s); }

} // namespace vltp
