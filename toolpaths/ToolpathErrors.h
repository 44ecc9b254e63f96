#pragma once
// The typed errors of the tool-path code. The builder entry catches every one of them and
// reports the failed build; none leaves CallToolpathCreation.
#include <stdexcept>
#include <string>

namespace toolpaths {

class EToolpathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An edit text of the frame or of the settings that is no number (after trimming, read with
// "." whatever the locale). what() is "'<text>' is not a valid floating point value".
class EToolpathEditText : public EToolpathError {
public:
    EToolpathEditText(const std::string& field, const std::string& text)
        : EToolpathError("'" + text + "' is not a valid floating point value"), field_(field), text_(text)
    {
    }
    const std::string& Field() const { return field_; }
    const std::string& Text() const { return text_; }

private:
    std::string field_, text_;
};

// A densification that would insert more points into one segment than any path can use
// (a step far below the segment's length).
class EToolpathTooDense : public EToolpathError {
public:
    using EToolpathError::EToolpathError;
};

} // namespace toolpaths
