#pragma once

// A named rectangle of an ImageTexture: what sprites, fonts and property
// values hold instead of a driver texture. Its name may end in a frame
// number before the extension ("anim/walk_0012.png"), which frame
// animations step through by name.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/content/IAtlasImageResource.h"
#include "engine/core/content/IContent.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "engine/video/content/textures/ImageTexture.h"

namespace qe {

class AtlasImage : public IContent, public IAtlasImageResource
{
public:
    static constexpr u32 kContentType = makeContentType('a', 't', 'e', 'x');

    // Takes a reference to texture (may be null). sourceRect is in texture
    // coordinates of the driver texture; the margins are in pixels.
    AtlasImage(const ContentKey& key, ImageTexture* texture, const rect& sourceRect, const vector2d& marginBefore,
               const vector2d& marginAfter);

    u32 getContentType() const override { return kContentType; }

    ImageTexture* getImageTexture() const { return m_texture.get(); }
    // The driver texture, or null while there is none.
    Texture* getTexture() const { return m_texture ? m_texture->getTexture() : nullptr; }
    const rect& getSourceRect() const { return m_sourceRect; }
    const vector2d& getMarginBefore() const { return m_marginBefore; }
    const vector2d& getMarginAfter() const { return m_marginAfter; }

    // The whole picture in pixels, trimmed margins included; (0, 0) without
    // a driver texture.
    vector2d getSize() const;

    const stringw& getBaseName() const override { return m_baseName; }
    s32 getFrameNumber() const override { return m_frameNumber; }
    const stringw& getExtension() const override { return m_extension; }
    const stringw& getResourceName() const override { return getContentKey().getGroupName(); }
    IContentLoader* getResourceLoader() const override;

    // Splits name into base name, frame number (-1 for none) and extension.
    static void splitFrameName(const stringw& name, stringw& baseName, s32& frameNumber, stringw& extension);

private:
    RefPtr<ImageTexture> m_texture;
    rect m_sourceRect;
    vector2d m_marginBefore;
    vector2d m_marginAfter;
    stringw m_baseName;
    stringw m_extension;
    s32 m_frameNumber = -1;
};

} // namespace qe
