// Replay main of a fuzz target built without libFuzzer (VLT_FUZZ_STANDALONE_MAIN): runs every
// file named on the command line once as it is (a corpus file, whose first byte is the
// target's mode), then as the plain drawing under a spread of modes (the mode byte put in
// front). Included once, at the end of the target's source, after LLVMFuzzerTestOneInput.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
        std::string bytes = std::string(1, '\0') + raw;
        for (int mode = 0; mode < 256; mode += 37) {
            bytes[0] = static_cast<char>(mode);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
    }
    return 0;
}
