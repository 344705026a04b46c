#pragma once

// What a node's scene-file reading needs from parts that are built on their
// own: the loader interface of a node's content manager, and the creator of
// the states a "States" element lists. Both are hooks that the owning parts
// fill once at start-up; until they do, scene files still load, without
// "File" children, preloads and states.
//
//     // The content manager, which implements IContentLoader:
//     setContentLoaderResolver([](CContentManager* m) -> IContentLoader* { return m; });
//     // The state implementation:
//     setStateCreator([](NameId name) -> State* { return new AnimatedState(name); });
//
// Also the limits that keep outside files from running the reader into the
// ground: "File" children that name a file already being read (directly or
// in a cycle) are skipped, and so is anything nested too deeply.

#include "engine/core/base/Types.h"
#include "engine/core/text/NameId.h"

namespace qe {

class CContentManager;
class ContentKey;
class IContentLoader;
class State;

// ---- Content loader of a key ----

// The loader interface of a content manager; null when it has none.
using ContentLoaderResolver = IContentLoader* (*)(CContentManager* manager);

// Installs resolver (null: none) and returns the one it replaces.
ContentLoaderResolver setContentLoaderResolver(ContentLoaderResolver resolver);

// The loader of the key's content manager: null without a manager or
// without a resolver.
IContentLoader* getContentLoader(const ContentKey& key);

// ---- States read from scene files ----

// A new state with the name, holding one reference for the caller.
using StateCreator = State* (*)(NameId name);

// Installs creator (null: none) and returns the one it replaces. Without a
// creator each "State" element is skipped up to its end.
StateCreator setStateCreator(StateCreator creator);
StateCreator getStateCreator();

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
