/*
 * Gives each call a constant answer, ignoring its arguments and keeping no state.
 */
#include "BTPlatform.h"

int BT_Create(char*, int) { return 0; }
int BT_Created() { return 0; }
void BT_Destroy() {}
void BT_MakeAvailable(bool) {}
int BT_isAvailable() { return 0; }
void BT_Send(char const*, int, unsigned int) {}
void BT_Connect(unsigned int) {}
int BT_AcceptConnection(unsigned int) { return 0; }
void BT_DenyConnection(unsigned int) {}
unsigned int BT_GetOwnID() { return 0; }
// The name is null rather than an empty string, so callers have to test it.
const char* BT_GetDisplayNameForID(unsigned int) { return nullptr; }
void BT_Disconnect(unsigned int) {}
