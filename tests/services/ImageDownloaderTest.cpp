/*
 * Fetches pictures from a local server through the downloader and follows them back: the request
 * with its size parameters, at most one redirect, the callback, and the file kept in download/
 * under the tag. Every request is entered in HttpTagHandler under its tag twice, once for the text
 * answer and once for the picture. Which of the two is still there afterwards tells the outcomes
 * apart. The answers come in through frames, so a case has to run frames before it reads
 * m_delivered.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "HttpTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "services/HttpTagHandler.h"
#include "services/ImageDownloader.h"
#include "services/ImageJob.h"

using Reply = testsupport::TestHttpServer::Reply;

namespace {

// Parallel lists: the same index in all three belongs to one callback.
struct Delivered {
    std::vector<std::string> tags;
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::thread::id> threads;
};

class ImageDownloaderTest : public servicestest::HttpTest {
protected:
    void SetUp() override {
        HttpTest::SetUp();
        // The JPEG is 6 x 4 and the PNG 5 x 3, so the size alone shows which picture arrived.
        m_server.setRoute("/jpeg", {"200 OK", {"Content-Type: image/jpeg"}, pictureBytes(".jpg", 6, 4), {}});
        m_server.setRoute("/png", {"200 OK", {"Content-Type: image/png"}, pictureBytes(".png", 5, 3), {}});
        m_server.setRoute("/to-jpeg", {"302 Found", {"Location: " + m_server.url("/jpeg")}, "", {}});
        m_server.setRoute("/to-to-jpeg", {"302 Found", {"Location: " + m_server.url("/to-jpeg")}, "", {}});
        // A redirect that names no target.
        m_server.setRoute("/nowhere", {"302 Found", {}, "", {}});
        m_server.setRoute("/to-relative", {"302 Found", {"Location: /jpeg"}, "", {}});
        // The address contains "http" only after the "#", so a check that merely looked for that
        // word somewhere would let it through.
        m_server.setRoute("/to-file", {"302 Found", {"Location: file:///etc/passwd#http"}, "", {}});
        m_server.setRoute("/text", {"200 OK", {"Content-Type: text/html"}, "<html>no picture</html>", {}});
        // The first 120 bytes keep the start of a JPEG, so the format is recognised and the
        // failure comes from decoding, unlike with /text.
        m_server.setRoute("/cut-jpeg", {"200 OK", {}, pictureBytes(".jpg", 40, 40).substr(0, 120), {}});
        m_server.setRoute("/late", {"200 OK", {}, pictureBytes(".png"), std::chrono::milliseconds(3000)});
        m_downloader = std::make_unique<ImageDownloader>("http://placeholder.invalid/");
    }
    void TearDown() override {
        // The downloader is both kinds of listener; the casts pick the base each registry call
        // works on. It is taken out of both lists before it is destroyed.
        HttpTagHandler::getInstance()->removeDelegate(static_cast<HttpTagDelegate*>(m_downloader.get()));
        HttpTagHandler::getInstance()->removeImgDelegate(static_cast<ImageDelegate*>(m_downloader.get()));
        // Goes before the base TearDown destroys the client, while the services its destructor may
        // use still exist.
        m_downloader.reset();
        HttpTest::TearDown();
    }
    // The callback writes into this fixture through the captured pointer, so it must not run after
    // the fixture is gone. A null texture is recorded as 0 x 0 instead of being read.
    ImageDownloader::Callback record() {
        return [this](const std::string& tag, engine::Texture2D* texture) {
            m_delivered.tags.push_back(tag);
            m_delivered.sizes.emplace_back(texture ? texture->getPixelsWide() : 0,
                                           texture ? texture->getPixelsHigh() : 0);
            m_delivered.threads.push_back(std::this_thread::get_id());
        };
    }
    void fetch(const std::string& path, const std::string& tag) {
        // Has to be set before every request: the address is the downloader's own state, and
        // following a redirect replaces it.
        m_downloader->setRequestUrl(m_server.url(path));
        m_downloader->reqeust(tag, record());
    }
    std::string download(const std::string& file) const { return writableDir() + "download/" + file; }

    std::unique_ptr<ImageDownloader> m_downloader;
    Delivered m_delivered;
};

TEST_F(ImageDownloaderTest, PicturesArriveOnTheGameThreadAndAreCachedByFormat) {
    const struct {
        const char* path;
        const char* tag;
        std::pair<int, int> size;
        const char* file;
        const char* notFile;
    } cases[] = {
        {"/jpeg", "3", {6, 4}, "3.jpg", "3.png"},
        {"/png", "-1", {5, 3}, "-1.png", "-1.jpg"},
    };
    // The deliveries add up over the rows. The first row waits for more than 0 and the second for
    // more than 1, so an earlier picture cannot end the wait.
    size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        fetch(c.path, c.tag);
        ASSERT_TRUE(pumpUntil([&] { return m_delivered.tags.size() > asked; }));
        ++asked;
        EXPECT_EQ(m_delivered.tags.back(), c.tag);
        EXPECT_EQ(m_delivered.sizes.back(), c.size);
        EXPECT_EQ(m_delivered.threads.back(), std::this_thread::get_id());
        // The path is followed by the downloader's own size parameters in key order, height before
        // width.
        EXPECT_EQ(m_server.requests().back().target, std::string(c.path) + "?height=128&width=128");
        EXPECT_TRUE(exists(download(c.file)));
        EXPECT_FALSE(exists(download(c.notFile)));
        EXPECT_EQ(ImageDownloader::cachedPicturePath(c.tag), download(c.file));
        // the picture registration ends with the picture; the text one stays
        EXPECT_FALSE(HttpTagHandler::getInstance()->hasImgDelegate(c.tag));
        EXPECT_TRUE(HttpTagHandler::getInstance()->hasDelegate(c.tag));
    }
    // the cached files decode again; the PNG is kept without alpha
    engine::Image jpeg, png;
    const std::string jpegBytes = readFile(download("3.jpg"));
    const std::string pngBytes = readFile(download("-1.png"));
    EXPECT_TRUE(jpeg.initWithImageData(reinterpret_cast<const uint8_t*>(jpegBytes.data()), jpegBytes.size()));
    EXPECT_EQ(jpeg.getFormat(), engine::Image::Format::JPEG);
    ASSERT_TRUE(png.initWithImageData(reinterpret_cast<const uint8_t*>(pngBytes.data()), pngBytes.size()));
    EXPECT_EQ(png.getWidth(), 5);
    ASSERT_GT(pngBytes.size(), 26u);
    // Byte 25 comes after the signature (8 bytes), the first chunk's length and type (8), width
    // and height (8) and the bit depth (1).
    EXPECT_EQ(pngBytes[25], 2) << "colour type RGB";
}

// The redirect target is requested as the server gave it, without the size parameters the first
// request carried. The file is still named after the original tag.
TEST_F(ImageDownloaderTest, OneRedirectToAWebAddressIsFollowed) {
    fetch("/to-jpeg", "7");
    ASSERT_TRUE(pumpUntil([&] { return !m_delivered.tags.empty(); }));
    EXPECT_EQ(m_delivered.tags, std::vector<std::string>{"7"});
    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/to-jpeg?height=128&width=128");
    EXPECT_EQ(requests[1].target, "/jpeg");
    // Following the redirect moved the downloader's own address to the target.
    EXPECT_EQ(m_downloader->getRequestUrl(), m_server.url("/jpeg"));
    EXPECT_TRUE(exists(download("7.jpg")));
}

// Each row ends without a picture: no target, a target without a scheme, a target of another
// scheme, and a second redirect after one was already followed.
TEST_F(ImageDownloaderTest, RedirectsThatLeadNowhereStartNothing) {
    const struct {
        const char* path;
        const char* log;
    } cases[] = {
        {"/nowhere", "get data:"},
        {"/to-relative", "\"20\" is no http or https address; not followed"},
        {"/to-file", "\"20\" is no http or https address; not followed"},
        // the second redirect finds the text registration gone
        {"/to-to-jpeg", "get data:"},
    };
    // The server's list keeps growing over the rows, so the expected totals are 1, 2, 3 and then
    // 5, the last row being allowed one follow-up request.
    size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each row; two rows expect the same message, and the earlier one must
        // not satisfy the later.
        engine::LogCapture capture;
        fetch(c.path, "20");
        const size_t expected = seen + (std::string(c.path) == "/to-to-jpeg" ? 2 : 1);
        // Runs frames beyond the expected request, so that a follow-up that should not start would
        // show up in the count.
        settle(expected);
        seen = m_server.requests().size();
        EXPECT_EQ(seen, expected) << "a request was started";
        EXPECT_TRUE(m_delivered.tags.empty());
        EXPECT_TRUE(capture.contains(c.log)) << capture.text();
        // No picture came, so the entries for "20" may still be there and would win over those of
        // the next row. False means the listener is not deleted: the fixture owns the downloader.
        HttpTagHandler::getInstance()->removeImgDelegate("20", false);
        HttpTagHandler::getInstance()->removeDelegate("20", false);
    }
}

// The picture registration ends in every row. The text one stays when the server answered, even
// with something unusable, and ends when no answer came, as with the timeout and the refused
// connection.
TEST_F(ImageDownloaderTest, FailuresCallNothingAndLeaveTheDownloaderUsable) {
    // A port nobody listens on, so the connection is refused at once instead of running into a
    // timeout.
    const int refusedPort = testsupport::TestHttpServer::unusedPort();
    const struct {
        const char* name;
        std::string url;
        bool textRegistrationEnds;
        const char* log;
    } cases[] = {
        {"404", m_server.url("/missing"), false, "reponse error:not here"},
        {"not a picture", m_server.url("/text"), false, "neither PNG nor JPEG"},
        {"cut-off JPEG", m_server.url("/cut-jpeg"), false, "Image: cannot decode picture 5"},
        {"slow server", m_server.url("/late"), true, "curl error 28"},
        {"refused", "http://127.0.0.1:" + std::to_string(refusedPort) + "/jpeg", true, "curl error 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture capture;
        // the slow server waits 3 s; the client gives up sooner
        engine::HttpClient::getInstance()->setTimeoutForRead(std::string(c.name) == "slow server" ? 0.3 : 30);
        m_downloader->setRequestUrl(c.url);
        m_downloader->reqeust("5", record());
        // The end of the picture registration is the one sign all five failures share; waiting for
        // a callback would run out the ten seconds.
        ASSERT_TRUE(pumpUntil([&] { return !HttpTagHandler::getInstance()->hasImgDelegate("5"); }));
        // A few more frames, so a callback that came late would still be noticed.
        stepFrames(3);
        EXPECT_TRUE(m_delivered.tags.empty());
        EXPECT_EQ(HttpTagHandler::getInstance()->hasDelegate("5"), !c.textRegistrationEnds);
        EXPECT_FALSE(exists(download("5.png")));
        EXPECT_FALSE(exists(download("5.jpg")));
        EXPECT_TRUE(capture.contains(c.log)) << capture.text();
        // Clears the text entry that some rows leave, without deleting the downloader, so the next
        // row registers "5" anew.
        HttpTagHandler::getInstance()->removeDelegate("5", false);
    }
    // The same downloader fetches again under another tag, which shows that the failures left
    // nothing blocking it.
    fetch("/png", "6");
    ASSERT_TRUE(pumpUntil([&] { return !m_delivered.tags.empty(); }));
    EXPECT_EQ(m_delivered.tags, std::vector<std::string>{"6"});
}

// A tag becomes part of a file name, so separators, dots, spaces and bytes outside ASCII keep the
// picture from being stored. The picture is still delivered; only the file is left out.
TEST_F(ImageDownloaderTest, TagsThatAreNoFileNamesAreNeverWritten) {
    const char* const tags[] = {"../x", "/etc/x", "a/b", "..", "x.png", "white space", "\xE7\x8C\xAB"};
    for (const char* tag : tags) {
        SCOPED_TRACE(tag);
        engine::LogCapture capture;
        // Counted before the fetch, so the wait below ends on this tag's picture and not on an
        // earlier one.
        const size_t before = m_delivered.tags.size();
        fetch("/png", tag);
        ASSERT_TRUE(pumpUntil([&] { return m_delivered.tags.size() > before; }));
        EXPECT_EQ(m_delivered.tags.back(), tag) << "the picture is still shown";
        EXPECT_TRUE(capture.contains("is no safe file name")) << capture.text();
        // Looking up the cache applies the same check and gives an empty path, so such a tag leads
        // to no file when reading either.
        EXPECT_EQ(ImageDownloader::cachedPicturePath(tag), "");
    }
    // Places where an unchecked tag would have ended up: "../x" gives x.png beside download/,
    // "a/b" a file in a subfolder, and ".." the name "...png".
    for (const char* path : {"x.png", "download/x.png", "download/a/b.png", "download/...png"})
        EXPECT_FALSE(exists(writableDir() + path)) << path;
    EXPECT_FALSE(exists("/etc/x.png"));
    // what is in download/ is only what the file check let through: nothing
    std::error_code ec;
    // With the error code overload a missing folder gives an empty range instead of an exception,
    // so the case also passes when download/ was not created.
    for (const auto& entry : std::filesystem::directory_iterator(writableDir() + "download", ec))
        ADD_FAILURE() << "unexpected " << entry.path();

    // The length limit is tried on both sides: 64 characters pass and 65 do not. Percent signs are
    // refused, so an encoded ".." does not pass either.
    const std::pair<std::string, bool> names[] = {{"3", true},      {"-1", true},      {"user_7-b", true},
                                                  {"", false},      {"a.b", false},    {"%2e%2e", false},
                                                  {std::string(64, 'a'), true}, {std::string(65, 'a'), false}};
    for (const auto& [name, safe] : names) EXPECT_EQ(ImageJob::isSafeFileName(name), safe) << name;
}

// Both requests go out, but the tag keeps its first registration. The first picture uses it up,
// and the second answer finds no picture listener.
TEST_F(ImageDownloaderTest, ASecondRequestForATagBeforeTheAnswerIsCalledBackOnce) {
    fetch("/jpeg", "9");
    fetch("/jpeg", "9");
    settle(2);
    EXPECT_EQ(m_delivered.tags, std::vector<std::string>{"9"});
}

TEST_F(ImageDownloaderTest, AGoneDownloaderGetsNoCallbackAndLeavesNoRegistration) {
    fetch("/jpeg", "11");
    // Makes sure the request is on its way before the downloader goes. No frame runs in between,
    // so the answer cannot have been handed over yet.
    ASSERT_TRUE(m_server.waitForRequests(1, std::chrono::seconds(10)));
    m_downloader.reset();
    EXPECT_FALSE(HttpTagHandler::getInstance()->hasDelegate("11"));
    EXPECT_FALSE(HttpTagHandler::getInstance()->hasImgDelegate("11"));
    // The request has already been counted, so this mainly runs the extra frames in which a stray
    // callback would appear.
    settle(1);
    EXPECT_TRUE(m_delivered.tags.empty());
    // TearDown works on m_downloader, so the fixture gets a new one to take down.
    m_downloader = std::make_unique<ImageDownloader>("http://placeholder.invalid/");
}

TEST_F(ImageDownloaderTest, AnOversizedPictureIsRefused) {
    // Far below the size of the PNG, so the answer is given up in the client and no picture gets
    // as far as decoding.
    engine::HttpClient::getInstance()->setMaxResponseSize(64);
    engine::LogCapture capture;
    fetch("/png", "12");
    ASSERT_TRUE(pumpUntil([&] { return !HttpTagHandler::getInstance()->hasImgDelegate("12"); }));
    stepFrames(3);
    EXPECT_TRUE(m_delivered.tags.empty());
    EXPECT_TRUE(capture.contains("answer larger than 64 bytes")) << capture.text();
    engine::HttpClient::getInstance()->setMaxResponseSize(engine::HttpClient::kDefaultMaxResponseSize);
}

}  // namespace
