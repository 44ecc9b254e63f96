// The kernel stays free of GUI and GL: no source of geometry/ includes a Qt Widgets, Qt GUI
// or OpenGL header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

TEST(KernelHeaders, NoWidgetsOrOpenGL)
{
    const std::filesystem::path dir = std::filesystem::path(VLT_SOURCE_DIR) / "geometry";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp")
            continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("#include", 0) != 0)
                continue;
            for (const char* banned : {"QtWidgets", "QWidget", "QOpenGL", "QtGui", "GL/", "QMessageBox", "QApplication"})
                EXPECT_EQ(line.find(banned), std::string::npos) << entry.path() << ": " << line;
        }
    }
    EXPECT_GT(files, 5);
}
