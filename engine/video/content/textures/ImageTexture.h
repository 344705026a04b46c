#pragma once

// The driver texture made from one image file, as nodes and materials hold
// it. The object stays the same for as long as it is cached; when the video
// driver is replaced, the texture processor gives it a new driver texture
// (none while no driver exists), so holders never see a dangling texture.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/content/IContent.h"
#include "engine/core/math/RectInt.h"
#include "engine/core/text/String.h"
#include "engine/video/driver/ITextureResource.h"
#include "engine/video/driver/Texture.h"

namespace qe {

class Image;

class ImageTexture : public IContent, public ITextureResource
{
public:
    static constexpr u32 kContentType = makeContentType('i', 't', 'e', 'x');

    // name is the image file the texture is rebuilt from. Takes a reference
    // to texture (may be null) and notes whether it kept its source image.
    ImageTexture(const ContentKey& key, const stringw& name, Texture* texture);

    u32 getContentType() const override { return kContentType; }
    Texture* getTexture() const override { return m_texture.get(); }

    // Holds texture (may be null) instead. A texture made after a texture
    // that had dropped its image drops its image as well.
    void setTexture(Texture* texture);

    // The picture the driver texture keeps, for per-pixel hit tests; null
    // without a texture or when it dropped its image.
    Image* getTextureImage() const;

    const stringw& getName() const { return m_name; }

    // The transparent margins trimmed off the image (left/top, right/bottom).
    const vector2di& getMarginBefore() const { return m_marginBefore; }
    const vector2di& getMarginAfter() const { return m_marginAfter; }
    void setMargins(const vector2di& before, const vector2di& after);

private:
    RefPtr<Texture> m_texture;
    stringw m_name;
    bool m_keepsImage;
    vector2di m_marginBefore;
    vector2di m_marginAfter;
};

} // namespace qe
