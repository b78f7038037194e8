// Asks the local network's UPnP Internet gateway to forward a TCP port to
// this device. One instance, made on first use; nothing starts it on its own.
#pragma once

#include <miniupnpc/igd_desc_parse.h>
#include <miniupnpc/miniupnpc.h>

#include <cstddef>

#include "Memory.h"

class PortMapper {
public:
    static PortMapper* GetInstance();
    // Removes the forwarding if one is in place and forgets the instance.
    static void ForceDestroy();
    // Made from a memory target, so freed through the pool-aware delete.
    static void* operator new(size_t size, tMemoryType memType);
    static void operator delete(void* p);

    // Looks for a gateway on the network (waits up to two seconds); marks
    // the mapper initialised whatever it found.
    void Init();
    bool AddPortMapping();
    bool RemovePortMapping();
    // addr takes at least 16 bytes.
    bool GetExternIP(char* addr);
    bool IsInited() const { return m_bInit; }
    bool IsIGDFound() const { return m_bIGDFound; }
    bool IsPortMapped() const { return m_bPortMapped; }
    int GetPort() const { return m_nPort; }

private:
    PortMapper();
    ~PortMapper();
    bool HasControlURL() const;

    bool m_bInit;
    bool m_bIGDFound;
    bool m_bPortMapped;
    int m_nPort;
    UPNPUrls urls;
    IGDdatas data;

    static PortMapper* spInstance;
};

// The dotted address of the last IPv4 interface that is up and is not
// 127.0.0.1; szLocalIP (at least 16 bytes) is left as it is when none is.
void GetLocalIP(char* szLocalIP);
