// An HttpJob for a picture. A 200 answer is decoded (PNG or JPEG), saved as
// "download/<tag>.jpg" (JPEG) or "download/<tag>.png" (anything else) in the
// writable folder, made a texture and handed to the tag's picture listener;
// a 302 hands the redirect target to the tag's text listener. Failures are
// logged and end the tag's picture registration without a picture.
//
// A tag becomes a file name only when it is made of letters, digits, '-'
// and '_' (isSafeFileName); any other tag's picture is shown but not saved.
#pragma once

#include "services/HttpJob.h"

class ImageJob : public HttpJob {
public:
    static constexpr const char* kDownloadDir = "download/";
    // Longer tags are no file names.
    static constexpr size_t kMaxTagLength = 64;

    using HttpJob::HttpJob;

    void httpReonseCB(engine::HttpClient* client, engine::HttpResponse* response) override;

    static bool isSafeFileName(const std::string& tag);
    // The writable folder's "download/".
    static std::string downloadDirectory();
};
