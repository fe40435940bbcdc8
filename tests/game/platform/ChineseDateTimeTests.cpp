// GetChineseDateTime against a page server on the loopback address that the test starts:
// one connection per case, answered as the case says or left hanging past the time-out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "game/core/CoreTestFixture.h"
#include "game/platform/HttpText.h"
#include "game/platform/SDKManager.h"

using namespace engine;
using Game::GlobalComponent::SDKManager;

namespace {

// Serves one request on 127.0.0.1 and stops by itself after a few seconds at most.
class OnePageServer {
public:
    // An empty answer leaves the connection open without a reply until the server stops.
    explicit OnePageServer(std::string answer) : answer_(std::move(answer)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 1) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~OnePageServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/time"; }
    bool Started() const { return port_ != 0; }

private:
    bool Wait(int fd) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void Serve() {
        if (!Wait(fd_)) return;
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && Wait(c)) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, size_t(n));
        }
        if (answer_.empty()) {
            Wait(c);  // until the client gives up and closes, or the server stops
        } else {
            ::send(c, answer_.data(), answer_.size(), MSG_NOSIGNAL);
        }
        ::close(c);
    }

    std::string answer_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A page in the gb2312 code page, as the time page sends it.
std::string Page(const std::string& gbBody, int status = 200) {
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
           "\r\nContent-Type: text/html; charset=gb2312\r\nContent-Length: " + std::to_string(gbBody.size()) +
           "\r\nConnection: close\r\n\r\n" + gbBody;
}

// "年", "月", "日" in gb2312.
const std::string kYear = "\xC4\xEA", kMonth = "\xD4\xC2", kDay = "\xC8\xD5";

class ChineseDateTime : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // 2021-06-15 22:30:00 UTC, read in a zone two hours ahead: locally already the 16th.
        DeviceClock::SetForTest(UnixAt(2021, 6, 15, 22 * 3600 + 1800), 2 * 3600);
        address_ = SDKManager::TimePageAddress;
        timeout_ = SDKManager::TimePageTimeoutSeconds;
    }
    void TearDown() override {
        SDKManager::TimePageAddress = address_;
        SDKManager::TimePageTimeoutSeconds = timeout_;
        CoreTest::TearDown();
    }
    static double UnixAt(int y, int m, int d, int seconds) { return double(DaysFromCivil(y, m, d) * 86400 + seconds); }
    std::string address_;
    double timeout_ = 0;
};

}  // namespace

TEST_F(ChineseDateTime, ReadsTheDateAndClockFromThePage) {
    const struct {
        std::string body;
        DateTime expected;
    } cases[] = {
        {"<p>\xB1\xB1\xBE\xA9\xCA\xB1\xBC\xE4 2023" + kYear + "5" + kMonth + "7" + kDay +
             "</p><script>hrs =  9; min = 05; sec = 30;</script>",
         {2023, 5, 7, 9, 5, 30, 0, 0, 127, 8 * 3600}},
        // Only the first of each, and a clock part that is missing counts as 0.
        {"2024" + kYear + "12" + kMonth + "31" + kDay + " hrs = 23 sec = 59 hrs = 1", {2024, 12, 31, 23, 0, 59, 0, 2, 366, 8 * 3600}},
    };
    for (const auto& c : cases) {
        OnePageServer server(Page(c.body));
        ASSERT_TRUE(server.Started());
        SDKManager::TimePageAddress = server.Url();
        LogCapture log;
        EXPECT_EQ(SDKManager::GetChineseDateTime(), c.expected) << c.body;
        EXPECT_EQ(log.Count(LogType::Warning), 0);
    }
}

TEST_F(ChineseDateTime, NetworkAndParseFailuresWarnAndAnswerToday) {
    const DateTime today{2021, 6, 16, 0, 0, 0, 0, 3, 167, 2 * 3600};
    const struct {
        const char* name;
        std::string answer;
        const char* reason;
    } cases[] = {
        {"no date on the page", Page("hrs = 9 min = 5 sec = 30"), "no date on the page"},
        {"a date that does not exist", Page("2023" + kYear + "2" + kMonth + "30" + kDay), "no such date"},
        {"not gb2312 text", Page("2023" + kYear + "5" + kMonth + "7" + kDay + "\xFF"), "not gb2312"},
        {"a server error", Page("2023" + kYear + "5" + kMonth + "7" + kDay, 500), "500"},
        {"no answer within the time-out", "", "Timeout"},
    };
    SDKManager::TimePageTimeoutSeconds = 0.3;
    for (const auto& c : cases) {
        OnePageServer server(c.answer);
        ASSERT_TRUE(server.Started());
        SDKManager::TimePageAddress = server.Url();
        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(SDKManager::GetChineseDateTime(), today) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.name;
        EXPECT_EQ(log.Count(LogType::Warning, "GetChineseDateTime"), 1) << c.name;
        EXPECT_EQ(log.Count(LogType::Warning, c.reason), 1) << c.name;
    }
    // Nobody listening, and an address that is not a web page at all.
    for (const char* url : {"http://127.0.0.1:1/time", "file:///etc/hostname"}) {
        SDKManager::TimePageAddress = url;
        LogCapture log;
        EXPECT_EQ(SDKManager::GetChineseDateTime(), today) << url;
        EXPECT_EQ(log.Count(LogType::Warning, "using today's date"), 1) << url;
    }
}

TEST(HttpText, APageLargerThanTheLimitFails) {
    OnePageServer server(Page(std::string(5000, 'a')));
    ASSERT_TRUE(server.Started());
    const auto r = Game::GlobalComponent::HttpGetText(server.Url(), 2.0, 1000);
    EXPECT_FALSE(r.body.has_value());
    EXPECT_NE(r.error.find("larger than 1000 bytes"), std::string::npos) << r.error;
}
