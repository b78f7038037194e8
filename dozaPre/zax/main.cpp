// Program entry: start-up, the frame loop and exit.
#include "AppLock.h"
#include "AppPath.h"
#include "ContentGaps.h"
#include "DisplayEmu.h"
#include "FirstPicture.h"
#include "FrameLoop.h"
#include "PDL.h"
#include "ServiceConfig.h"

#include <SDL/SDL.h>

#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int SdlFailure() {
    printf("\nSDL error: %s\n", SDL_GetError());
    return 1;
}

// Where the online service is, from the folder's settings; what cannot be
// read is said and left at its default.
void ReadOnlineSettings() {
    std::string warnings;
    ServiceConfig service = ReadServiceConfig(sav_path, warnings);
    if (!warnings.empty())
        printf("\n%s", warnings.c_str());
    ApplyServiceConfig(service);
    printf("\nonline service: %s, web port %d, game port %d, product %s\n", service.host.c_str(), service.webPort,
           service.gamePort, service.productId.c_str());
}

// Large buffers (a pack's whole file, an image padded for its upload) go
// back to the system when freed. By default the first such free raises
// glibc's threshold, and the heap then keeps the pages of each one that
// follows. Set once the GL driver is up: it frees and takes again buffers
// just past the threshold by the hundred while it starts, each then a map,
// its pages' faults and an unmap.
void TuneHeap() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // The heap's top is given back only past 4 MB: at the default, the
    // frames' own buffers shrank and grew it every frame, a system call and
    // a flush of every core's page tables each time.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
}

}  // namespace

int main(int argc, char** argv) {
    // What the program says goes out as it is said: a stop on an assertion
    // or a signal loses none of it, and a log read meanwhile is current.
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (!setApplicationPath(argc > 0 ? argv[0] : nullptr)) {
        printf("\nError: the program's folder path is longer than %d characters\n", (int)APP_PATH_CAPACITY - 1);
        return 1;
    }
    signal(SIGPIPE, handler);
    signal(SIGILL, SIG_IGN);
    // A file-size limit makes a save's write fail (and be reported) instead
    // of ending the program.
    signal(SIGXFSZ, SIG_IGN);
    CopyApplicationPath();
    // Two copies on one folder would save over each other's profiles.
    if (!LockApplicationFolder(sav_path)) {
        printf("\nThe game is already running from %s\n", sav_path[0] ? sav_path : "this folder");
        return 1;
    }
    ReadOnlineSettings();
    ContentGaps::Load((std::string(g_moudlePath) + "content_gaps.txt").c_str());

    // SDL reaches the X server before the GL driver starts loading: on the
    // way it loads an X library, and the dynamic loader loads one library at
    // a time, so it would wait for the whole driver. The driver then loads
    // on its thread while SDL opens the window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0)
        return SdlFailure();
    DisplayEmu::GetInstance()->StartPanel();
    PDL_NotifyMusicPlaying(true);
    PDL_ScreenTimeoutEnable(false);  // the screen stays on while the game runs
    atexit(SDL_Quit);
    // OpenGL ES 1.1 through EGL on the window, with the phone's panel
    // emulated. The window shows the game's first picture, made without GL,
    // while the GL driver is still loading.
    FirstPicture first;
    first.MakeLogo();
    if (!DisplayEmu::GetInstance()->Open("Device Emulator", first.Panel()))
        return SdlFailure();
    TuneHeap();
    // The first picture's buffers go, and their pages with them: the heap
    // would keep those below its trim threshold for good.
    first.Release();
    malloc_trim(0);
    // Without a sound device the game plays silent: the sound manager says so
    // when it finds the device closed. After the window: the sound drivers may
    // load libraries of their own.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!InitGame()) {
        printf("\nError: InitGame()");
        return 1;
    }
    PDL_SetOrientation(PDL_ORIENTATION_270);

    while (!quit)
        RunFramePass();
    PDL_Quit();
    DisplayEmu::GetInstance()->Close();
    SDL_Quit();
    return 0;
}
