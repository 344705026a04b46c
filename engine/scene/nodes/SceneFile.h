#pragma once

// How scene-file reading reaches a node's content manager, which sits in a
// layer above, and the limits that keep a hostile file from running the
// reader into the ground. Main thread only.

#include "engine/core/base/Types.h"

namespace qe {

class CContentManager;
class ContentKey;
class IContentLoader;

// ---- Content loader of a key ----

// The loader interface of a content manager; null when it has none.
using ContentLoaderResolver = IContentLoader* (*)(CContentManager* manager);

// Installs resolver (null: none) and returns the one it replaces. The owner
// of the content managers installs one at start-up; without it nodes have no
// loader, and files load without their "File" children and "Uses" preloads.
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
// logged). Children written as empty tags read on into their siblings, so a
// run of them nests as well.
constexpr u32 kMaxNestedSceneNodes = 256;

} // namespace qe
