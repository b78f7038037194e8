/*
 * Finds a UPnP gateway on the local network, reads its control URL and uses it to add or delete
 * one TCP port forwarding and to ask for the external address. Init has to come first: until then
 * there is no control URL, and adding a forwarding or asking for the address returns false. A flag
 * remembers a forwarding in place, so a repeated add or remove returns true without a request.
 */
#include "PortMapper.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <miniupnpc/miniwget.h>
#include <miniupnpc/upnpcommands.h>

#include "Memory.h"


PortMapper* PortMapper::spInstance = nullptr;

namespace {
const int kForwardedPort = 59679;
const int kDiscoverMs = 2000;
const int kInterfaceListBytes = 4000;

// The first gateway among the devices found, or else the first device.
UPNPDev* ChooseDevice(UPNPDev* list) {
    for (UPNPDev* d = list; d; d = d->pNext)
        if (d->st && strstr(d->st, "InternetGatewayDevice"))
            return d;
    // Null when nothing was discovered, which Init tests for.
    return list;
}

// Whether the interface named `name` (an alias suffix after ':' cut off) is up.
bool InterfaceUp(int fd, const char* name) {
    ifreq flags = {};
    // The precision stops the read after IFNAMSIZ - 1 characters, even if the name has no
    // terminator. The flags are then asked for under the base name, so "eth0:1" is looked up as
    // "eth0".
    snprintf(flags.ifr_name, sizeof(flags.ifr_name), "%.*s", IFNAMSIZ - 1, name);
    if (char* colon = strchr(flags.ifr_name, ':'))
        *colon = '\0';
    return ioctl(fd, SIOCGIFFLAGS, &flags) == 0 && (flags.ifr_flags & IFF_UP);
}
}  // namespace

PortMapper::PortMapper() : m_bInit(false), m_bIGDFound(false), m_bPortMapped(false), m_nPort(kForwardedPort) {
    // Init and the destructor both free urls, so its pointers must start as null.
    memset(&urls, 0, sizeof(urls));
    memset(&data, 0, sizeof(data));
}

PortMapper::~PortMapper() { FreeUPNPUrls(&urls); }

void* PortMapper::operator new(size_t size, tMemoryType memType) { return ::operator new(size, memType); }

void PortMapper::operator delete(void* p) { ::operator delete(p, static_cast<int>(POOL_DYNAMIC)); }

PortMapper* PortMapper::GetInstance() {
    if (!spInstance)
        spInstance = new (POOL_DYNAMIC) PortMapper();
    return spInstance;
}

void PortMapper::ForceDestroy() {
    if (!spInstance)
        return;
    // The removal needs the control URL, so it comes before the delete.
    if (spInstance->IsInited())
        spInstance->RemovePortMapping();
    delete spInstance;
    spInstance = nullptr;
}

void PortMapper::Init() {
    // A found gateway is kept; without one, each call searches again, which is why the old URLs
    // are freed first.
    if (m_bIGDFound)
        return;
    FreeUPNPUrls(&urls);
    memset(&urls, 0, sizeof(urls));
    memset(&data, 0, sizeof(data));
    int error = 0;
    UPNPDev* devices = upnpDiscover(kDiscoverMs, nullptr, nullptr, UPNP_LOCAL_PORT_SAME, 0, 2, &error);
    if (UPNPDev* device = ChooseDevice(devices)) {
        // ChooseDevice may fall back to a device that is no gateway, so the type is tested again.
        // The URLs are read from that device all the same.
        m_bIGDFound = device->st && strstr(device->st, "InternetGatewayDevice");
        int size = 0, status = 0;
        if (char* desc = (char*)miniwget(device->descURL, &size, device->scope_id, &status)) {
            parserootdesc(desc, size, &data);
            free(desc);
            GetUPNPUrls(&urls, &data, device->descURL, device->scope_id);
        }
    }
    // The list owns device and its descURL, so it is freed only after their last use.
    freeUPNPDevlist(devices);
    m_bInit = true;
}

bool PortMapper::HasControlURL() const { return urls.controlURL && urls.controlURL[0]; }

bool PortMapper::AddPortMapping() {
    if (m_bPortMapped)
        return true;
    if (!HasControlURL())
        return false;
    char local[INET_ADDRSTRLEN] = {};
    GetLocalIP(local);
    char port[16];
    snprintf(port, sizeof(port), "%d", m_nPort);
    // The same number serves as the outside and the inside port.
    int r = UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, port, port, local, nullptr, "TCP", nullptr,
                                nullptr);
    m_bPortMapped = r == UPNPCOMMAND_SUCCESS;
    return m_bPortMapped;
}

bool PortMapper::RemovePortMapping() {
    if (!m_bPortMapped)
        return true;
    if (!HasControlURL())
        return false;
    char port[16];
    snprintf(port, sizeof(port), "%d", m_nPort);
    UPNP_DeletePortMapping(urls.controlURL, data.first.servicetype, port, "TCP", nullptr);
    // Cleared whatever the gateway answered, so a later add sends a new request.
    m_bPortMapped = false;
    return true;
}

bool PortMapper::GetExternIP(char* addr) {
    return addr && HasControlURL() &&
           UPNP_GetExternalIPAddress(urls.controlURL, data.first.servicetype, addr) == UPNPCOMMAND_SUCCESS;
}

void GetLocalIP(char* szLocalIP) {
    // The socket is only a handle for the interface ioctls; nothing is sent on it.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return;
    char buffer[kInterfaceListBytes];
    ifconf list = {};
    list.ifc_len = sizeof(buffer);
    list.ifc_buf = buffer;
    if (ioctl(fd, SIOCGIFCONF, &list) == 0) {
        // The kernel has set ifc_len to the bytes it filled; with a 40-byte ifreq the buffer holds
        // at most 100 entries.
        int count = list.ifc_len / (int)sizeof(ifreq);
        for (int i = 0; i < count; i++) {
            ifreq& itf = list.ifc_req[i];
            if (itf.ifr_addr.sa_family != AF_INET || !InterfaceUp(fd, itf.ifr_name))
                continue;
            char dotted[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&itf.ifr_addr)->sin_addr, dotted, sizeof(dotted));
            if (strcmp(dotted, "127.0.0.1") != 0)
                snprintf(szLocalIP, INET_ADDRSTRLEN, "%s", dotted);
        }
    }
    close(fd);
}
