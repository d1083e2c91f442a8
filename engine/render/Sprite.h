// A textured quad: from an image file, a named frame of the sprite-frame
// cache, a texture or a frame. A sprite whose image is missing draws a
// placeholder (an outlined box with the file's base name) of the size the
// caller gives with setContentSize, 64 x 64 otherwise, and logs once.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();  // empty, draws nothing
    static Sprite* create(const std::string& filename);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectInPixels);

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rectInPixels);

    // Replaces the picture; the content size follows the new frame.
    void setTexture(const std::string& filename);
    void setTexture(Texture2D* texture);
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const;
    Texture2D* getTexture() const;
    // The texture region drawn, in texture pixels.
    Rect getTextureRect() const;
    void setTextureRect(const Rect& rectInPixels);

    bool isPlaceholder() const { return m_placeholder; }
    // The file the sprite was made from ("" for frames and textures).
    const std::string& getFileName() const { return m_fileName; }

    void setFlippedX(bool on) { m_flipX = on; }
    void setFlippedY(bool on) { m_flipY = on; }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    // A tint applied on top of colour and opacity by effect programs
    // (rgb multiplied in, alpha as strength of a flash toward the colour).
    void setEffectTint(const Color4F& tint, bool enabled) { m_effectTint = tint; m_effectTintEnabled = enabled; }
    bool hasEffectTint() const { return m_effectTintEnabled; }
    const Color4F& getEffectTint() const { return m_effectTint; }

    // Nine-slice drawing: the cap insets cut the picture in nine (x, y, w,
    // h of the centre piece in the picture's points, from its top left);
    // drawn at a content size other than the picture's, the corners keep
    // their size, the edges stretch along themselves and the centre both
    // ways. Caps wider or taller than the content shrink in proportion. An
    // empty inset rectangle takes the middle third each way. Trimmed frames
    // are sliced as their trimmed region.
    void setScale9Enabled(bool on) { m_scale9 = on; }
    bool isScale9Enabled() const { return m_scale9; }
    void setCapInsets(const Rect& insets) { m_capInsets = insets; }
    const Rect& getCapInsets() const { return m_capInsets; }

    // The quad drawn, in content space (corners bottom-left, bottom-right,
    // top-left, top-right), with texture coordinates; false without a frame.
    bool getQuad(Vec2 positions[4], Vec2 texCoords[4]) const;

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Sprite();
    ~Sprite() override;
    void becomePlaceholder(const std::string& filename);

    RefPtr<SpriteFrame> m_frame;
    std::string m_fileName;
    bool m_placeholder = false;
    bool m_flipX = false, m_flipY = false;
    BlendMode m_blend = BlendMode::Alpha;
    Color4F m_effectTint{1, 1, 1, 0};
    bool m_effectTintEnabled = false;
    bool m_scale9 = false;
    Rect m_capInsets;

private:
    void drawPlaceholder(Renderer* renderer, const AffineTransform& transform);
    // The flash toward the effect tint is a second pass of the frame's
    // silhouette: its alpha with white colour, made when first needed.
    Texture2D* flashMask();
    void cornerTexCoords(float u0, float u1, float v0, float v1, Vec2 out[4]) const;
    // The nine pieces as 16 corners (rows bottom up) and 54 indices; uv of
    // the picture's corners as cornerTexCoords gives them for the region.
    bool buildNineSlice(const AffineTransform& transform, const Vec2 regionUv[4], const Color4B& color,
                        Vertex out[16]) const;
    RefPtr<Texture2D> m_flashMask;
    const SpriteFrame* m_flashFrame = nullptr;  // compared only: the frame the mask was cut from
    uint64_t m_flashVersion = 0;
};

}  // namespace engine
