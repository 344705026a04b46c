#pragma once

// What a node's scene-file reading needs from a part that is built on its
// own: the loader interface of a node's content manager. It is a hook that
// the content manager fills once at start-up; until it does, scene files
// still load, without "File" children and preloads.
//
//     // The content manager, which implements IContentLoader:
//     setContentLoaderResolver([](CContentManager* m) -> IContentLoader* { return m; });
//
// Also the limits that keep outside files from running the reader into the
// ground: "File" children that name a file already being read (directly or
// in a cycle) are skipped, and so is anything nested too deeply.

#include "engine/core/base/Types.h"

namespace qe {

class CContentManager;
class ContentKey;
class IContentLoader;

// ---- Content loader of a key ----

// The loader interface of a content manager; null when it has none.
using ContentLoaderResolver = IContentLoader* (*)(CContentManager* manager);

// Installs resolver (null: none) and returns the one it replaces.
ContentLoaderResolver setContentLoaderResolver(ContentLoaderResolver resolver);

// The loader of the key's content manager: null without a manager or
// without a resolver.
IContentLoader* getContentLoader(const ContentKey& key);

// ---- Limits ----

// "File" children being loaded inside one another at most; one more is
// skipped (and logged), as is a file that is already being loaded.
constexpr u32 kMaxNestedSceneFiles = 32;

// "SceneNode" elements being read inside one another at most, counted
// across "File" children; a deeper one is skipped with its content (and
// logged). An element written as one empty tag reads on into its siblings,
// so a run of those nests too.
constexpr u32 kMaxNestedSceneNodes = 256;

} // namespace qe
