// libFuzzer target of the sheet reader child's work (settings/sheetreader): the profile
// list readers and the transfer text that hands their rows to the program. The first byte
// chooses the reader (delimited text, xlsx, xls, or the transfer decoder on the raw
// bytes), the field delimiter and whether the columns are shuffled; the rest is the file.
// A read must end without a crash, leak or hang; every record it gives has its defaults
// filled and line numbers that rise, and comes back unchanged through the transfer text.
//
// The xls reader is FreeXL's (Debian 12's 1.0.6), which leaks on an error path of
// malformed workbooks and overruns a stack buffer in its iconv call on some (a 30 s run
// meets both): the program runs it only in the child, and the fuzz run suppresses these
// two for frames inside libfreexl.so alone (tests/fuzz/freexl_lsan.supp, freexl_asan.supp).
// The xls reader runs in a child process of its own, as the program runs it (the sheet
// reader child): a fault of FreeXL ends that process only and the read is a refused import,
// which the checks then see like any other. With VLT_FUZZ_XLS it runs in the fuzzer's own
// process instead, so that FreeXL's own faults fail the run (for hunting them).
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include "settings/ProfileListReader.h"
#include "settings/ProfileListTransfer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(const TProfileList& list)
{
    int previous = 0;
    for (const TProfileListRow& row : list.rows) {
        if (row.line <= previous || row.record[pfType].empty() || row.record[pfLength].empty() ||
            row.record[pfFr].empty())
            std::abort();
        previous = row.line;
        TProfileValues v;
        std::string why;
        if (!ConvertProfileRecord(row.record, v, why) && why.empty())
            std::abort();
    }
    if (!list.loaded && list.error.empty())
        std::abort();
}

// The reader's list, checked, then through the transfer text: the same list comes back.
void CheckAndTransfer(const TProfileList& list)
{
    Check(list);
    const TProfileList back = DecodeProfileList(EncodeProfileList(list));
    if (back.loaded != list.loaded || (!list.loaded && back.error != list.error))
        std::abort();
    if (list.loaded) {
        if (back.rows.size() != list.rows.size())
            std::abort();
        for (size_t i = 0; i < list.rows.size(); ++i)
            if (back.rows[i].line != list.rows[i].line || back.rows[i].blank != list.rows[i].blank ||
                back.rows[i].record != list.rows[i].record)
                std::abort();
    }
}

// FreeXL reads files only: the bytes go to an anonymous in-memory file.
TProfileList ReadXlsBytes(const uint8_t* data, size_t size, const TProfileColumns& columns)
{
    const int fd = memfd_create("fuzz_xls", 0);
    if (fd < 0)
        return {};
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    const TProfileList list = ReadXlsProfileList("/proc/self/fd/" + std::to_string(fd), columns);
    close(fd);
    return list;
}

// The xls read as the program does it: in a child process under a processor-time limit,
// its rows back as the transfer text; a child that crashes, runs too long or answers no
// whole transfer gives a list that is not loaded.
TProfileList ReadXlsBytesInChild(const uint8_t* data, size_t size, const TProfileColumns& columns)
{
    TProfileList failed;
    failed.loaded = false;
    int fds[2];
    if (pipe(fds) != 0) {
        failed.error = "no pipe";
        return failed;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        failed.error = "no child";
        return failed;
    }
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO); // the child's own reports go nowhere, as in the program
        const rlimit cpu{5, 5};
        setrlimit(RLIMIT_CPU, &cpu);
        const std::string answer = EncodeProfileList(ReadXlsBytes(data, size, columns));
        size_t done = 0;
        while (done < answer.size()) {
            const ssize_t n = write(fds[1], answer.data() + done, answer.size() - done);
            if (n <= 0)
                _exit(3);
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string answer;
    char buf[65536];
    bool overrun = false;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 8000) <= 0) {
            overrun = true; // a child past the wall-clock limit is given up
            break;
        }
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        answer.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (overrun)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (overrun || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failed.error = "the sheet reader ended without an answer";
        return failed;
    }
    return DecodeProfileList(answer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    TProfileColumns columns;
    static const char* const kDelimiters[] = {",", ";", "\t", "", ";;", "\xC2\xA7", "\xFF", "x"};
    columns.delimiter = kDelimiters[(mode >> 2) & 7];
    if (mode & 0x20)
        columns.order = {9, 1, 1, 30, 2, 3, 16384, 0, -5};
    switch (mode & 3) {
    case 0:
        CheckAndTransfer(ReadDelimitedProfileList(bytes, columns));
        break;
    case 1:
        CheckAndTransfer(ReadXlsxProfileList(bytes, columns));
        break;
    case 2:
#if defined(VLT_FUZZ_XLS)
        CheckAndTransfer(ReadXlsBytes(data + 1, size - 1, columns));
#else
        CheckAndTransfer(ReadXlsBytesInChild(data + 1, size - 1, columns));
#endif
        break;
    case 3:
        Check(DecodeProfileList(bytes));
        break;
    }
    return 0;
}

#ifdef VLT_FUZZ_STANDALONE_MAIN
// Without libFuzzer: runs every file named on the command line through each reader.
#include <fstream>
#include <iterator>
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string bytes = std::string(1, '\0') + raw;
        for (int mode = 0; mode < 64; ++mode) {
            bytes[0] = static_cast<char>(mode);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
    }
    return 0;
}
#endif
