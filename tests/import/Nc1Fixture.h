#pragma once
// The NC1 fixtures of tests/fixtures/nc1 as the open command delivers them, and test names
// made from their file names.
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

// The fixture's lines, split at line feeds and trimmed of blanks, tabs and carriage returns.
inline std::vector<std::string> ReadNc1FixtureLines(const std::string& name)
{
    std::ifstream in(std::string(VLT_FIXTURES_DIR) + "/nc1/" + name, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        const size_t b = line.find_first_not_of(" \t\r");
        const size_t e = line.find_last_not_of(" \t\r");
        lines.push_back(b == std::string::npos ? std::string() : line.substr(b, e - b + 1));
    }
    return lines;
}

// The file name with every character but letters and digits made "_".
inline std::string FixtureTestName(std::string n)
{
    for (auto& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}
