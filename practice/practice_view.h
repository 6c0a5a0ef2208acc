// The picture of PracticeClient.exe's window: a simple top-down view of the world around the
// character (heading up), creatures, corpses, the bobber and the death dialogs, with the add-on's
// block painted over its top-left corner exactly as the game window would show it.
#pragma once

#include "platform/bitmap.h"
#include "practice/practice_client.h"

namespace practice {

// Renders the scene at the bitmap's size (the window's client size) and paints the block on top.
void RenderScene(TPracticeClient& client, const TBlock& block, plat::TBitmap& out);

}  // namespace practice
