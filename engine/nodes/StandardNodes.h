#pragma once

// The engine's standard node classes, registered with a node factory under
// their class names, the message box that scene managers open, and the
// content processors of what they load. The device registers them with the
// engine's factory and processors manager.

namespace qe {

class CContentProcessorsManager;
class NodeFactory;

void registerStandardNodes(NodeFactory& factory);

// The particle emitter and particle collection processors.
void registerStandardProcessors(CContentProcessorsManager& processors);

} // namespace qe
