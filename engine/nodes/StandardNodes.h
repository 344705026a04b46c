#pragma once

// The engine's standard node classes, registered with a node factory under
// their class names, and the message box that scene managers open. The
// device registers them with the engine's factory.

namespace qe {

class NodeFactory;

void registerStandardNodes(NodeFactory& factory);

} // namespace qe
