// The platform's Bluetooth session interface. This platform has no Bluetooth
// transport: every function is a stub that does nothing, reports the session
// as unavailable and refuses connections.
#pragma once

int BT_Create(char* sessionData, int size);
int BT_Created();
void BT_Destroy();
void BT_MakeAvailable(bool available);
int BT_isAvailable();
void BT_Send(char const* buffer, int len, unsigned int peerID);
void BT_Connect(unsigned int peerID);
int BT_AcceptConnection(unsigned int peerID);
void BT_DenyConnection(unsigned int peerID);
unsigned int BT_GetOwnID();
const char* BT_GetDisplayNameForID(unsigned int peerID);
void BT_Disconnect(unsigned int peerID);
