// The update check against a small HTTP server of the test on 127.0.0.1.
#include "app/core/UpdateCheck.h"
#include "QtTestEnvironment.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <memory>

namespace {
// Checks how ReadUpdatesInfo, ParseUpdateDate and the two address functions treat good, missing
// and malformed update texts. Each HTTP test starts its own server on a free loopback port, passes
// Url() to ReadUpdatesInfo with the fixed FileTime(), and looks at the returned TUpdateInfo or the
// exception. A failed fetch comes back with fetched false, while a fetched text without a readable
// date throws EUpdateTextError. The Qt core environment is registered during static
// initialisation, so it is in place before the tests run.
[[maybe_unused]] auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new TQtCoreEnvironment);

// Answers every request with one status and body; HEAD gets the headers only. Served from
// the test's own event loop, which the check runs while it waits.
class TTinyHttpServer {
public:
    TTinyHttpServer(int status, QByteArray body, bool silent = false)
        : status_(status), body_(std::move(body)), silent_(silent)
    {
        // Port 0 lets the system pick a free port, which Url() then reads back. EXPECT is used
        // because gtest's ASSERT macros return from the function and cannot stand in a
        // constructor.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                // The socket is the context object, so the handler goes away with it.
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/update.txt").arg(server_.serverPort()); }
    int Requests() const { return requests_; }

private:
    void answer(QTcpSocket* s)
    {
        buffer_ += s->readAll();
        const int end = buffer_.indexOf("\r\n\r\n");
        // A request may arrive in pieces: until the blank line ending its headers is there, the
        // bytes stay in buffer_ for the next readyRead.
        if (end < 0)
            return;
        const QByteArray request = buffer_.left(end);
        buffer_.remove(0, end + 4);
        ++requests_;
        // The request is already counted here, but the client gets no reply and the connection
        // stays open, so only its own time limit can end the wait.
        if (silent_)
            return;
        const bool head = request.startsWith("HEAD");
        const QByteArray reason = status_ == 200 ? "OK" : "Not Found";
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(status_) + " " + reason + "\r\n" +
                           "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(body_.size()) +
                           "\r\nConnection: keep-alive\r\n\r\n";
        // A HEAD reply still announces the full body size in Content-Length, as HTTP allows, but
        // sends no body bytes.
        if (!head)
            reply += body_;
        s->write(reply);
        s->flush();
    }

    QTcpServer server_;
    int status_;
    QByteArray body_;
    bool silent_;
    QByteArray buffer_;
    int requests_ = 0;
};

// The program file's time of the tests: 15 March 2024, 10:30 local time.
QDateTime FileTime() { return QDateTime(QDate(2024, 3, 15), QTime(10, 30), QTimeZone::systemTimeZone()); }

struct TDateCase {
    const char* name;
    QByteArray body;
    bool newer;
};

class UpdateCheckDates : public ::testing::TestWithParam<TDateCase> {};

TEST_P(UpdateCheckDates, ComparesTheTextDateWithTheFileTime)
{
    const TDateCase& c = GetParam();
    TTinyHttpServer server(200, c.body);
    const TUpdateInfo info = ReadUpdatesInfo(server.Url(), FileTime(), 5000);
    EXPECT_TRUE(info.fetched);
    EXPECT_EQ(info.newer, c.newer);
    EXPECT_EQ(server.Requests(), 2) << "one HEAD and one GET";
}

// The file time is 15 March 2024, 10:30, so 16.03.2024 is newer while 15.03.2024 is not: an update
// of the same day is not reported. The last argument names each case; gtest accepts only unique
// names of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateCheckDates,
    ::testing::Values(TDateCase{"NewerDate", "16.03.2024\nVeltrop 3.2.4 is out.\n", true},
                      TDateCase{"SameDayDoesNotCount", "15.03.2024 same day build", false},
                      TDateCase{"OlderDate", "14.03.2024", false},
                      TDateCase{"Year2000NeverNewer", "01.01.2000 old notice", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The body has bare line feeds; the notice must have CR LF and still include the date line.
TEST(UpdateCheck, NoticeKeepsTheWholeTextWithCrLf)
{
    TTinyHttpServer server(200, "01.01.2030\nline two\nline three");
    const TUpdateInfo info = ReadUpdatesInfo(server.Url(), FileTime(), 5000);
    ASSERT_TRUE(info.fetched);
    EXPECT_TRUE(info.newer);
    EXPECT_EQ(info.updateDate, QDate(2030, 1, 1));
    EXPECT_EQ(info.notice, QStringLiteral("01.01.2030\r\nline two\r\nline three"));
}

TEST(UpdateCheck, NotFoundIsAFailedCheck)
{
    // This body holds no date, so reading it as an update text would throw; the test passes only
    // if the status decides first.
    TTinyHttpServer server(404, "no such file");
    const TUpdateInfo info = ReadUpdatesInfo(server.Url(), FileTime(), 5000);
    EXPECT_FALSE(info.fetched);
    EXPECT_FALSE(info.newer);
}

TEST(UpdateCheck, UnreachableServerIsAFailedCheck)
{
    quint16 port = 0;
    {
        // Borrowing a port from the system and releasing it gives an address that refuses
        // connections, without relying on a fixed number.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    } // closed: nothing listens there any more
    const TUpdateInfo info =
        ReadUpdatesInfo(QStringLiteral("http://127.0.0.1:%1/update.txt").arg(port), FileTime(), 5000);
    EXPECT_FALSE(info.fetched);
}

TEST(UpdateCheck, SilentServerRunsIntoTheTimeOut)
{
    TTinyHttpServer server(200, "", /*silent=*/true);
    // The limit is 300 instead of 5000 because this test has to wait it out.
    const TUpdateInfo info = ReadUpdatesInfo(server.Url(), FileTime(), 300);
    EXPECT_FALSE(info.fetched);
}

TEST(UpdateCheck, AddressWithoutSchemeIsAFailedCheck)
{
    EXPECT_FALSE(ReadUpdatesInfo(QStringLiteral("not a url"), FileTime(), 300).fetched);
}

struct TGarbageCase {
    const char* name;
    QByteArray body;
};

class UpdateCheckGarbage : public ::testing::TestWithParam<TGarbageCase> {};

TEST_P(UpdateCheckGarbage, FetchedTextWithoutDateIsAnError)
{
    TTinyHttpServer server(200, GetParam().body);
    EXPECT_THROW(ReadUpdatesInfo(server.Url(), FileTime(), 5000), EUpdateTextError);
}

// "12.03.24" has 8 characters where a full date has 10. The last two cases have the right shape
// but name no real day: there is no month 13, and February 2024 ends on the 29th.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateCheckGarbage,
    ::testing::Values(TGarbageCase{"ShorterThanADate", "12.03.24"}, TGarbageCase{"Empty", ""},
                      TGarbageCase{"Letters", "<html><body>hello</body></html>"},
                      TGarbageCase{"InvalidMonth", "31.13.2024 text"}, TGarbageCase{"Feb30", "30.02.2024"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateCheck, ParseUpdateDateReadsDayMonthYear)
{
    // Day and month differ, so swapping them would give 11 September and fail. The second text
    // lacks the leading zero and must be refused.
    EXPECT_EQ(ParseUpdateDate(QStringLiteral("09.11.2025")), QDate(2025, 11, 9));
    EXPECT_THROW(ParseUpdateDate(QStringLiteral("9.11.2025")), EUpdateTextError);
}

TEST(UpdateCheck, AddressesAreDeploymentSettings)
{
    qputenv("VELTROP_UPDATE_URL", "http://127.0.0.1:1/u.txt");
    qputenv("VELTROP_DOWNLOAD_URL", "http://127.0.0.1:1/download");
    EXPECT_EQ(UpdateAddress(), QStringLiteral("http://127.0.0.1:1/u.txt"));
    EXPECT_EQ(DownloadPageAddress(), QStringLiteral("http://127.0.0.1:1/download"));
    // The variables belong to the whole process, so they are removed before the defaults are
    // checked. The EXPECT checks above do not return on failure, so this clean-up still runs.
    qunsetenv("VELTROP_UPDATE_URL");
    qunsetenv("VELTROP_DOWNLOAD_URL");
    EXPECT_TRUE(UpdateAddress().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(DownloadPageAddress().startsWith(QStringLiteral("https://")));
}

} // namespace
