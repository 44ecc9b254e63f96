// vltsheet: the sheet reader child of the profile list import. Reads one profile list (csv,
// txt, xlsx or xls) in a process of its own, so that a fault of a reader on a malformed
// file (FreeXL's workbook parser has some) ends this process only, and writes the rows as
// the transfer text (settings/ProfileListTransfer.h) on stdout.
//
// Before it reads, it limits itself: address space (--memory-mb, not under a sanitizer,
// which reserves far more address space than it uses), processor time (--cpu-seconds), no
// core file and no file written. It ends with _exit after its answer is out: the state a
// faulty parser may leave behind is never walked at exit.
// Exit status: 0 an answer was written (a file that cannot be read is an answer too),
// 2 bad arguments.
#include "settings/ProfileListTransfer.h"
#include "settings/sheetreader/SheetReaderMain.h"

#include <sys/resource.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/SanitizerBuild.h"

namespace {

void Limit(int resource, rlim_t value)
{
    const rlimit r{value, value};
    setrlimit(resource, &r);
}

void WriteAll(const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            _exit(3);
        done += static_cast<size_t>(n);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    TSheetReaderArguments args;
    std::string why;
    if (!ParseSheetReaderArguments(argc, argv, args, why)) {
        std::fprintf(stderr, "vltsheet: %s\n", why.c_str());
        return 2;
    }
    Limit(RLIMIT_CORE, 0);
    Limit(RLIMIT_FSIZE, 0);
    if (args.cpuSeconds > 0)
        Limit(RLIMIT_CPU, static_cast<rlim_t>(args.cpuSeconds));
#if !VLT_SANITIZED
    if (args.memoryMb > 0)
        Limit(RLIMIT_AS, static_cast<rlim_t>(args.memoryMb) << 20);
#endif
    std::string answer;
    try {
        answer = EncodeProfileList(ReadProfileListFile(args.path, args.columns));
    } catch (const std::exception& e) {
        TProfileList failed;
        failed.loaded = false;
        failed.error = std::string("the reader failed: ") + e.what();
        answer = EncodeProfileList(failed);
    }
    WriteAll(answer);
    _exit(0);
}
