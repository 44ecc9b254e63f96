#pragma once
// FNV-1a over the values a result test records, for comparing a result with the hash of the
// same result recorded from earlier code. Coordinates and measures are hashed to the
// millionth of a millimetre: the arithmetic of the code is checked, not the last bit of the
// maths library's sine and cosine, which may differ between processors; a value that cannot
// be rounded so (not finite, or beyond 1e12) is hashed by its bits.
#include "model/GeometryTypes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

class TResultHash {
public:
    void Add(uint64_t v)
    {
        for (int k = 0; k < 8; ++k) {
            h_ ^= (v >> (8 * k)) & 0xFF;
            h_ *= 1099511628211ULL;
        }
    }
    void Add(int64_t v) { Add(static_cast<uint64_t>(v)); }
    void Add(int32_t v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void Add(bool v) { Add(static_cast<uint64_t>(v ? 1 : 0)); }
    void Add(double d)
    {
        if (std::isfinite(d) && std::fabs(d) < 1e12) {
            Add(static_cast<uint64_t>(std::llround(d * 1e6)));
            return;
        }
        uint64_t v;
        std::memcpy(&v, &d, sizeof v);
        Add(v);
    }
    void Add(const TTocka& p) { Add(p.X), Add(p.Y); }
    std::string Hex() const
    {
        std::ostringstream s;
        s << std::hex << h_;
        return s.str();
    }

private:
    uint64_t h_ = 14695981039346656037ULL;
};
