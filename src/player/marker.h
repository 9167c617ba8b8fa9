// The marker over the cursor cell.
#pragma once

void RenderCursor();
