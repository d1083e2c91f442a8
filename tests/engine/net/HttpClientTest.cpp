#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestHttpServer.h"
#include "engine/base/Log.h"
#include "engine/scene/Scheduler.h"
#include "support/TestSupport.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testsupport::TestHttpServer;

namespace {

// generous bound for any one answer; the tests never measure time
constexpr auto kAnswerLimit = std::chrono::seconds(15);

// What a callback saw, copied out of the response.
struct Answer {
    bool called = false;
    int calls = 0;
    bool succeed = false;
    long code = -1;
    std::string body;
    std::string headerText;
    std::vector<std::string> headerLines;
    std::string contentType;
    std::string location;
    std::string error;
    std::string tag;
    std::thread::id thread;
    HttpClient* client = nullptr;
};

class HttpClientTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(m_server.isListening());
        runEmptyScene();
    }
    void TearDown() override {
        // the client goes before the director it delivers to
        HttpClient::destroyInstance();
        EngineTest::TearDown();
    }

    HttpClient* client() { return HttpClient::getInstance(); }

    // Sends a request the way the game does (the sender drops its reference
    // at once) and records the answer into `answer`.
    void send(const std::string& url, Answer& answer, HttpRequest::Type type = HttpRequest::Type::GET,
              const std::string& body = "", const std::vector<std::string>& headers = {},
              const std::string& tag = "") {
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(type);
        if (!body.empty()) request->setRequestData(body);
        request->setHeaders(headers);
        request->setTag(tag);
        request->setResponseCallback([&answer](HttpClient* c, HttpResponse* r) {
            answer.called = true;
            ++answer.calls;
            answer.client = c;
            answer.thread = std::this_thread::get_id();
            answer.succeed = r->isSucceed();
            answer.code = r->getResponseCode();
            answer.body = r->getResponseDataString();
            answer.headerText = r->getResponseHeaderText();
            answer.headerLines = r->getHeaderLines();
            answer.contentType = r->getHeader("content-type");
            answer.location = r->getHeader("LOCATION");
            answer.error = r->getErrorBuffer();
            answer.tag = r->getHttpRequest() ? r->getHttpRequest()->getTag() : "<no request>";
        });
        client()->send(request);
        request->release();
    }

    // Runs frames until every answer has arrived or the bound is reached.
    bool pumpUntil(const std::vector<const Answer*>& answers) {
        auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            director()->mainLoop(1.f / 60.f);
            bool all = true;
            for (const Answer* a : answers) all = all && a->called;
            if (all) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    Answer fetch(const std::string& url) {
        Answer answer;
        send(url, answer);
        EXPECT_TRUE(pumpUntil({&answer})) << "no answer for " << url;
        return answer;
    }

    TestHttpServer m_server;
};

struct StatusCase {
    const char* path;
    bool succeed;
    long code;
    const char* body;
    const char* errorFragment;
};

TEST_F(HttpClientTest, AnswersCarryCodeBodyAndError) {
    const StatusCase cases[] = {
        {"/ok", true, 200, "hello", ""},
        {"/missing", true, 404, "not here", ""},
        {"/redirect", true, 302, "", ""},
        // the server hangs up without a word: no answer, the library's code
        {"/close", false, 0, "", "curl error 52"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Answer a = fetch(m_server.url(c.path));
        EXPECT_EQ(a.succeed, c.succeed);
        EXPECT_EQ(a.code, c.code);
        EXPECT_EQ(a.body, c.body);
        if (*c.errorFragment) {
            EXPECT_NE(a.error.find(c.errorFragment), std::string::npos) << a.error;
        } else {
            EXPECT_EQ(a.error, "");
        }
        EXPECT_EQ(a.calls, 1);
    }
}

TEST_F(HttpClientTest, HeadersAreKeptRawAndFoundByNameInAnyCase) {
    Answer a = fetch(m_server.url("/ok"));
    EXPECT_EQ(a.headerText.rfind("HTTP/1.1 200", 0), 0u) << a.headerText;
    EXPECT_NE(a.headerText.find("X-Test-Header: yes\r\n"), std::string::npos);
    EXPECT_EQ(a.contentType, "text/plain");
    ASSERT_FALSE(a.headerLines.empty());
    for (const auto& line : a.headerLines) {
        EXPECT_EQ(line.find("HTTP/"), std::string::npos) << "status line among headers";
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
}

TEST_F(HttpClientTest, RedirectIsNotFollowedByDefault) {
    Answer a = fetch(m_server.url("/redirect"));
    EXPECT_EQ(a.code, 302);
    EXPECT_EQ(a.location, m_server.url("/ok"));
    // the game reads the raw block line by line for "Location"
    EXPECT_NE(a.headerText.find("\nLocation: " + m_server.url("/ok")), std::string::npos);
    EXPECT_EQ(m_server.requests().size(), 1u);
}

TEST_F(HttpClientTest, FollowedRedirectAnswersWithTheLastResponseOnly) {
    client()->setFollowRedirects(true);
    Answer a = fetch(m_server.url("/redirect"));
    EXPECT_EQ(a.code, 200);
    EXPECT_EQ(a.body, "hello");
    EXPECT_EQ(a.headerText.find("302"), std::string::npos) << a.headerText;
    EXPECT_EQ(a.location, "");
    EXPECT_EQ(m_server.requests().size(), 2u);
}

TEST_F(HttpClientTest, CallbackRunsOnTheMainThreadOnlyDuringAFrame) {
    Answer a;
    send(m_server.url("/ok"), a);
    // wait, without running frames, until the worker has queued the answer
    auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
    while (director()->getScheduler()->pendingMainThreadFunctions() == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(director()->getScheduler()->pendingMainThreadFunctions(), 1u);
    EXPECT_FALSE(a.called);

    director()->mainLoop(1.f / 60.f);
    ASSERT_TRUE(a.called);
    EXPECT_EQ(a.thread, std::this_thread::get_id());
    EXPECT_EQ(a.client, HttpClient::getInstance());
}

TEST_F(HttpClientTest, RequestSurvivesItsSenderAndKeepsItsTag) {
    Answer a;
    send(m_server.url("/ok"), a, HttpRequest::Type::GET, "", {}, "avatar-7");
    ASSERT_TRUE(pumpUntil({&a}));
    EXPECT_EQ(a.tag, "avatar-7");
}

TEST_F(HttpClientTest, MethodBodyAndHeadersReachTheServer) {
    struct Case {
        HttpRequest::Type type;
        const char* method;
        const char* body;
    };
    const Case cases[] = {
        {HttpRequest::Type::GET, "GET", ""},
        {HttpRequest::Type::POST, "POST", "height=128&width=128"},
        {HttpRequest::Type::PUT, "PUT", "name=cat"},
        {HttpRequest::Type::DELETE, "DELETE", ""},
    };
    size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        Answer a;
        send(m_server.url("/echo"), a, c.type, c.body, {"X-Client-Id: 42"});
        ASSERT_TRUE(pumpUntil({&a}));
        ASSERT_EQ(m_server.requests().size(), ++seen);
        TestHttpServer::Request r = m_server.requests().back();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.header("X-Client-Id"), "42");
        EXPECT_EQ(a.body, c.body);
    }
}

TEST_F(HttpClientTest, LargePostBodyIsSentWhole) {
    std::string body(300 * 1024, 'x');
    body.back() = 'y';
    Answer a;
    send(m_server.url("/echo"), a, HttpRequest::Type::POST, body);
    ASSERT_TRUE(pumpUntil({&a}));
    EXPECT_EQ(a.code, 200);
    EXPECT_EQ(a.body, body);
}

TEST_F(HttpClientTest, FailuresAnswerWithoutACode) {
    // nothing listens there: refused
    Answer refused;
    send("http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/ok", refused);
    // the server waits longer than the client will
    client()->setTimeoutForRead(0.3);
    Answer late;
    send(m_server.url("/slow"), late);
    Answer unknown;
    send(m_server.url("/ok"), unknown, HttpRequest::Type::UNKNOWN);
    ASSERT_TRUE(pumpUntil({&refused, &late, &unknown}));

    struct Case {
        const char* name;
        const Answer& answer;
        const char* errorFragment;
    };
    const Case cases[] = {
        {"refused", refused, "curl error 7"},
        {"timeout", late, "curl error 28"},
        {"unknown type", unknown, "unknown request type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.answer.succeed);
        EXPECT_EQ(c.answer.code, 0);
        EXPECT_EQ(c.answer.body, "");
        EXPECT_NE(c.answer.error.find(c.errorFragment), std::string::npos) << c.answer.error;
    }
}

TEST_F(HttpClientTest, ManyRequestsAllArriveOnce) {
    std::vector<Answer> answers(12);
    for (size_t i = 0; i < answers.size(); ++i)
        send(m_server.url(i % 2 ? "/ok" : "/missing"), answers[i], HttpRequest::Type::GET, "", {},
             std::to_string(i));
    std::vector<const Answer*> all;
    for (const auto& a : answers) all.push_back(&a);
    ASSERT_TRUE(pumpUntil(all));
    stepFrames(3);
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i].calls, 1);
        EXPECT_EQ(answers[i].tag, std::to_string(i));
        EXPECT_EQ(answers[i].code, i % 2 ? 200 : 404);
    }
}

TEST_F(HttpClientTest, DestroyAbortsRunningTransfersAndDropsTheirAnswers) {
    auto* request = new HttpRequest();
    request->setUrl(m_server.url("/slow"));
    bool called = false;
    request->setResponseCallback([&called](HttpClient*, HttpResponse*) { called = true; });
    client()->send(request);
    ASSERT_TRUE(m_server.waitForRequests(1, kAnswerLimit));

    // returns without waiting for the slow server's answer
    HttpClient::destroyInstance();
    stepFrames(3);
    EXPECT_FALSE(called);
    // the client gave its reference back: ours is the only one left
    EXPECT_EQ(request->getReferenceCount(), 1u);
    request->release();

    // a new client works after the old one is gone
    Answer a = fetch(m_server.url("/ok"));
    EXPECT_EQ(a.code, 200);
}

TEST_F(HttpClientTest, LogsNeitherSecretsNorQueries) {
    engine::LogCapture capture;
    Answer a;
    std::string url = "http://user:hunter2@127.0.0.1:" + std::to_string(m_server.port()) + "/ok?token=abc123";
    send(url, a, HttpRequest::Type::POST, "password=swordfish", {"Authorization: Bearer sesame"});
    ASSERT_TRUE(pumpUntil({&a}));
    EXPECT_EQ(a.code, 200);
    EXPECT_EQ(m_server.requests().back().header("Authorization"), "Bearer sesame");
    EXPECT_TRUE(capture.contains("POST " + m_server.url("/ok") + " -> 200")) << capture.text();
    for (const char* secret : {"hunter2", "abc123", "swordfish", "sesame", "token"})
        EXPECT_FALSE(capture.contains(secret)) << secret << " in " << capture.text();
}

TEST(HttpClientUrl, LoggableUrlDropsCredentialsQueryAndFragment) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:80/a/b?x=1", "http://127.0.0.1:80/a/b"},
        {"https://u:p@host/path#frag", "https://host/path"},
        {"https://u@host?q=@", "https://host"},
        {"http://host/a@b/c", "http://host/a@b/c"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(HttpClient::loggableUrl(in), out) << in;
}

TEST_F(HttpClientTest, NullRequestIsLoggedAndIgnored) {
    engine::LogCapture capture;
    client()->send(nullptr);
    stepFrames(2);
    EXPECT_TRUE(capture.contains("HttpClient: send without a request"));
}

}  // namespace

namespace {

TEST_F(HttpClientTest, AnswersAboveTheSizeLimitAreRefused) {
    m_server.setRoute("/big", {"200 OK", {}, std::string(4096, 'x'), {}});
    m_server.setRoute("/small", {"200 OK", {}, std::string(1024, 'y'), {}});
    client()->setMaxResponseSize(2048);
    Answer big = fetch(m_server.url("/big"));
    EXPECT_FALSE(big.succeed);
    EXPECT_EQ(big.body, "");
    EXPECT_NE(big.error.find("answer larger than 2048 bytes"), std::string::npos) << big.error;
    Answer small = fetch(m_server.url("/small"));
    EXPECT_TRUE(small.succeed);
    EXPECT_EQ(small.body.size(), 1024u);
    client()->setMaxResponseSize(HttpClient::kDefaultMaxResponseSize);
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetchedRedirectsIncluded) {
    m_server.setRoute("/to-file", {"302 Found", {"Location: file:///etc/hostname"}, "", {}});
    client()->setFollowRedirects(true);
    const struct {
        std::string url;
        const char* errorFragment;
    } cases[] = {
        {"file:///etc/hostname", "curl error 1"},
        {"ftp://127.0.0.1/x", "curl error 1"},
        {m_server.url("/to-file"), "curl error 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Answer a = fetch(c.url);
        EXPECT_FALSE(a.succeed);
        EXPECT_EQ(a.body, "");
        EXPECT_NE(a.error.find(c.errorFragment), std::string::npos) << a.error;
    }
    client()->setFollowRedirects(false);
}

}  // namespace
