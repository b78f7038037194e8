/*
 * Forks a child that counts its save steps and exits at the chosen one, while the parent waits and
 * reads its exit code.
 */
#include "SaveStepStop.h"

#include <sys/wait.h>
#include <unistd.h>

#include "SaveFile.h"

namespace {
int sStep = 0, sTarget = 0;
}

int ExitStoppedAtSaveStep(int stop, const std::function<int()>& work) {
    pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        sStep = 0;
        sTarget = stop;
        gpfnSaveStep = [](const char*, const char*) {
            // Steps count from 1, so a stop of 0 lets the work run to its end.
            if (++sStep == sTarget)
                _exit(3);
        };
        _exit(work());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
