/*
 * Sends text jobs to a local server and checks the way from the parameters to the listener. A job
 * builds its address, sends itself, and passes the answer with its tag to HttpTagHandler, which
 * finds the listener registered for that tag. The registry is one shared object, so a case must
 * leave none of its own listeners behind. Other cases call the registry and the redirect parser
 * directly, with no request at all.
 */
#include <gtest/gtest.h>

#include "HttpTestSupport.h"
#include "engine/base/Log.h"
#include "engine/net/HttpResponse.h"
#include "services/HttpJob.h"
#include "services/HttpTagHandler.h"
#include "services/ImageDownloader.h"

namespace {

// A text listener that notes what it is told and when it is deleted.
struct TextListener : HttpTagDelegate {
    // Both the list and the flag belong to the test and must outlive the listener; that is how a
    // case can still read them after the registry has deleted it.
    explicit TextListener(std::vector<std::string>& told, bool* deleted = nullptr) : told(told), deleted(deleted) {}
    ~TextListener() override {
        if (deleted) *deleted = true;
    }
    // An empty answer is noted as "a=", so a call without data can be told from no call.
    void doTag(const std::string& tag, const char* data) override { told.push_back(tag + "=" + data); }
    std::vector<std::string>& told;
    bool* deleted;
};

struct PictureListener : ImageDelegate {
    int shown = 0;
    // Counts calls whatever the texture is, so a null one counts too.
    void showImg(const std::string&, engine::Texture2D*) override { ++shown; }
};

class HttpJobTest : public servicestest::HttpTest {};

// Parameters given as width, height come out as height, width. An address that already has a "?"
// is extended with "&" instead of a second "?". The values are joined as they are, so "x y" keeps
// its space, and a POST leaves the address alone.
TEST_F(HttpJobTest, ParametersAreJoinedInKeyOrderAndGoInTheAddressOfAGet) {
    using Type = engine::HttpRequest::Type;
    const struct {
        const char* url;
        HttpJob::Params params;
        Type type;
        const char* text;
        const char* address;
    } cases[] = {
        {"http://h/p", {}, Type::GET, "", "http://h/p"},
        {"http://h/p", {{"width", "128"}, {"height", "128"}}, Type::GET, "height=128&width=128",
         "http://h/p?height=128&width=128"},
        {"http://h/p?type=large", {{"a", "1"}}, Type::GET, "a=1", "http://h/p?type=large&a=1"},
        {"http://h/p", {{"b", "2"}, {"a", "x y"}}, Type::POST, "a=x y&b=2", "http://h/p"},
    };
    for (const auto& c : cases) {
        // A job on the stack is enough here because it is not sent; request() needs a shared_ptr.
        HttpJob job(c.url, c.params, "t", c.type);
        EXPECT_EQ(HttpJob::parmToStr(c.params), c.text);
        EXPECT_EQ(job.requestAddress(), c.address);
    }
}

// A redirect counts as an answer too: a text listener gets the target address and nothing is
// fetched from it. A missing page, a timeout and a refused connection all reach the listener as
// empty text, so it is told in every row.
TEST_F(HttpJobTest, ATextJobHandsItsAnswerToTheTagsListenerOnceAndTheRegistryDeletesIt) {
    m_server.setRoute("/moved", {"302 Found", {"Location: http://elsewhere.test/pic.jpg"}, "", {}});
    const struct {
        const char* name;
        std::string url;
        engine::HttpRequest::Type type;
        std::string told;
    } cases[] = {
        {"200", m_server.url("/ok"), engine::HttpRequest::Type::GET, "a=hello"},
        {"post", m_server.url("/echo"), engine::HttpRequest::Type::POST, "a=k=v"},
        {"302", m_server.url("/moved"), engine::HttpRequest::Type::GET, "a=http://elsewhere.test/pic.jpg"},
        {"404", m_server.url("/missing"), engine::HttpRequest::Type::GET, "a="},
        {"timeout", m_server.url("/slow"), engine::HttpRequest::Type::GET, "a="},
        {"refused", "http://127.0.0.1:" + std::to_string(testsupport::TestHttpServer::unusedPort()) + "/",
         engine::HttpRequest::Type::GET, "a="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each row and declared before the listener that refers to them, so one row's
        // answer cannot satisfy the next.
        std::vector<std::string> told;
        bool deleted = false;
        // the slow server waits 3 s; the client gives up sooner
        engine::HttpClient::getInstance()->setTimeoutForRead(std::string(c.name) == "timeout" ? 0.3 : 30);
        // Handed over with a bare new: the registry deletes the listener after the answer, and the
        // test must not.
        HttpTagHandler::getInstance()->addDelegate("a", new TextListener(told, &deleted));
        // The temporary shared_ptr ends with this statement, so something in the pending request
        // has to keep the job alive until the answer comes.
        std::make_shared<HttpJob>(c.url, HttpJob::Params{{"k", "v"}}, "a", c.type)->request();
        // Waits for the deletion rather than for the text, because it is the later of the two;
        // after it both can be checked without running more frames.
        ASSERT_TRUE(pumpUntil([&] { return deleted; }));
        // Compares the whole list, so a second delivery would fail as well as a wrong text.
        EXPECT_EQ(told, std::vector<std::string>{c.told});
        EXPECT_FALSE(HttpTagHandler::getInstance()->hasDelegate("a"));
    }
}

// request() has to keep the job alive past the call, which it cannot do for an object on the
// stack. It logs the tag and sends nothing.
TEST_F(HttpJobTest, AJobNotHeldBySharedPointerIsNotSent) {
    engine::LogCapture capture;
    HttpJob job(m_server.url("/ok"), {}, "loose", engine::HttpRequest::Type::GET);
    job.request();
    EXPECT_TRUE(capture.contains("\"loose\" is not held by a shared_ptr")) << capture.text();
    // A few frames give a request that was sent after all the chance to reach the server before
    // the list is checked.
    stepFrames(3);
    EXPECT_TRUE(m_server.requests().empty());
}

// The rows are raw header blocks. The name is matched whole and in any case, so "location" counts
// and "X-Location" does not. With two Location lines the first is used, and with none the result
// is empty.
TEST_F(HttpJobTest, RedirectTargetIsTheLocationHeaderTrimmed) {
    const struct {
        const char* name;
        std::string header;
        std::string target;
    } cases[] = {
        {"plain", "HTTP/1.1 302 Found\r\nLocation: http://a.test/x\r\nContent-Length: 0\r\n\r\n", "http://a.test/x"},
        {"any case", "HTTP/2 302\r\nlocation: https://b.test/y?s=1\r\n\r\n", "https://b.test/y?s=1"},
        {"first wins", "HTTP/1.1 302 Found\r\nLocation: http://1.test/\r\nLocation: http://2.test/\r\n\r\n",
         "http://1.test/"},
        {"none", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", ""},
        {"empty", "", ""},
        {"not the name", "HTTP/1.1 302 Found\r\nX-Location: http://no.test/\r\n\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<engine::HttpRequest> request(new engine::HttpRequest());
        // Gives up the reference that came with new, leaving the RefPtr as the only owner.
        request->release();
        engine::RefPtr<engine::HttpResponse> response(new engine::HttpResponse(request.get()));
        response->release();
        // The bytes are passed without a closing zero, so the parser has to go by the length; the
        // "empty" row passes no bytes at all.
        response->setResponseHeader(std::vector<char>(c.header.begin(), c.header.end()));
        EXPECT_EQ(HttpJob::redirectTarget(response.get()), c.target);
    }
    // header values that may carry secrets stay out of the log
    engine::LogCapture capture;
    const std::string header =
        "HTTP/1.1 302 Found\r\nSet-Cookie: session=s3cr3t\r\nLocation: http://u:pw@a.test/x?token=t0k\r\n\r\n";
    engine::RefPtr<engine::HttpRequest> request(new engine::HttpRequest());
    request->release();
    engine::RefPtr<engine::HttpResponse> response(new engine::HttpResponse(request.get()));
    response->release();
    response->setResponseHeader(std::vector<char>(header.begin(), header.end()));
    // Only the log line is shortened. The returned target keeps the user part and the query, since
    // the follow-up request needs the address as the server sent it.
    EXPECT_EQ(HttpJob::redirectTarget(response.get()), "http://u:pw@a.test/x?token=t0k");
    EXPECT_TRUE(capture.contains("parse header name:Set-Cookie,value:(hidden)")) << capture.text();
    EXPECT_TRUE(capture.contains("parse header name:Location,value:http://a.test/x")) << capture.text();
    for (const char* secret : {"s3cr3t", "t0k", "pw@"}) EXPECT_FALSE(capture.contains(secret)) << secret;
}

// The first listener of a tag stays and later ones are ignored, separately for text and pictures:
// "t" holds one of each. A listener may stand under several tags, as a does under "t" and "u". A
// null listener is not entered.
TEST_F(HttpJobTest, TheRegistryKeepsTheFirstListenerOfATag) {
    HttpTagHandler* handler = HttpTagHandler::getInstance();
    std::vector<std::string> first, second;
    // These live on the stack, so the registry must let go of them without deleting them before
    // the case ends.
    TextListener a(first), b(second);
    PictureListener pa, pb;
    handler->addDelegate("t", &a);
    handler->addDelegate("t", &b);
    handler->addDelegate("u", &a);
    handler->addDelegate("n", nullptr);
    handler->addImgDelegate("t", &pa);
    handler->addImgDelegate("t", &pb);
    handler->notify("t", "x");
    // The cast selects the picture overload. A null texture is still handed on, which is why shown
    // becomes 1.
    handler->notify("t", static_cast<engine::Texture2D*>(nullptr));
    // A tag without a listener is passed over; both lists below would show a stray call.
    handler->notify("nobody", "y");
    EXPECT_EQ(first, std::vector<std::string>{"t=x"});
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(pa.shown, 1);
    EXPECT_EQ(pb.shown, 0);
    EXPECT_FALSE(handler->hasDelegate("n"));

    // every registration of a listener goes at once
    handler->removeDelegate(&a);
    EXPECT_FALSE(handler->hasDelegate("t"));
    EXPECT_FALSE(handler->hasDelegate("u"));
    // Picture listeners are kept apart from text listeners, so they need a removal of their own.
    handler->removeImgDelegate(&pa);
    EXPECT_FALSE(handler->hasImgDelegate("t"));
}

// One downloader is both kinds of listener and stands under three registrations. Deleting it
// through "p" has to take out "q" and the picture entry too, or they would point at a destroyed
// object.
TEST_F(HttpJobTest, DestroyingAListenerDropsAllItsRegistrationsFirst) {
    HttpTagHandler* handler = HttpTagHandler::getInstance();
    // Allocated with a bare new because removeDelegate with true deletes it below.
    auto* downloader = new ImageDownloader("http://placeholder.invalid/");
    handler->addDelegate("p", downloader);
    handler->addDelegate("q", downloader);
    handler->addImgDelegate("p", downloader);
    handler->removeDelegate("p", true);  // deletes the downloader
    EXPECT_FALSE(handler->hasDelegate("q"));
    EXPECT_FALSE(handler->hasImgDelegate("p"));
    handler->notify("q", "x");  // would reach a deleted listener
}

}  // namespace
