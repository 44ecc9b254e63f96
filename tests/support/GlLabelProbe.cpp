// A GUI test program that makes an OpenGL context without being declared a GL test. It is no
// test of its own: gl_label_check runs it without the label and expects the shared GUI test
// main to fail it, naming the missing label.
#include <QOpenGLWidget>
#include <QTest>
#include <gtest/gtest.h>

TEST(GlLabelProbe, ShowsAnOpenGLView)
{
    QOpenGLWidget view;
    view.resize(32, 32);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&view] { return view.isValid(); }, 5000)) << "no OpenGL context was made";
}
