// A listener for the pictures the image jobs registered under a tag fetch
// (HttpTagHandler).
#pragma once

#include <string>

namespace engine {
class Texture2D;
}

class ImageDelegate {
public:
    virtual ~ImageDelegate() = default;
    // The texture is alive during the call; retain it to keep it. A
    // listener that takes no picture ignores it.
    virtual void showImg(const std::string& tag, engine::Texture2D* texture) {}
    virtual std::string getImgName() const { return imgName; }
    virtual void setImgName(const std::string& name) { imgName = name; }

protected:
    std::string imgName;
};
