// The renderer probe: a forked child asks SDL and OpenGL and writes two
// lines, the accelerated renderer's name ("" for none) and its GL_RENDERER.
#include "renderer_probe.h"

#include <SDL.h>
#include <fcntl.h>     // Required for: open (the child's quiet output)
#include <poll.h>      // Required for: poll (the parent's bounded wait)
#include <signal.h>    // Required for: kill (a child that hangs)
#include <sys/wait.h>  // Required for: waitpid
#include <unistd.h>    // Required for: fork, pipe, read, write, _exit

#include <chrono>  // Required for: the deadline

namespace hx {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, without binding the engine to GL's headers
constexpr size_t kMaxAnswer = 1024;

// In the child: its findings on fd, then exit without running the parent's
// exit handlers or flushing its buffers. Output goes to /dev/null: a driver's
// complaints belong to the child.
[[noreturn]] void probeInChild(int fd) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 1), dup2(quiet, 2);
    std::string answer = "\n\n";
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
        SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info;
        if (r && SDL_GetRendererInfo(r, &info) == 0)
            answer = std::string(info.name) + "\n" + currentGlRenderer() + "\n";
    }
    const ssize_t wrote = write(fd, answer.data(), answer.size());
    _exit(wrote == static_cast<ssize_t>(answer.size()) ? 0 : 1);
}

// Reads the child's answer until it closes its end or the deadline passes.
std::string readAnswer(int fd, bool& complete) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRendererProbeSeconds);
    std::string answer;
    char buf[256];
    complete = false;
    while (answer.size() < kMaxAnswer) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        answer.append(buf, static_cast<size_t>(n));
    }
    return answer;
}

RendererFacts unknown(const std::string& why) {
    RendererFacts facts;
    facts.failure = why;
    return facts;
}

}  // namespace

std::string currentGlRenderer() {
    using GetString = const unsigned char* (*)(unsigned);
    if (!SDL_GL_GetCurrentContext()) return "";
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    std::string out;
    for (; text && *text && out.size() < 120; ++text)
        out += (*text >= 0x20 && *text < 0x7f) ? static_cast<char>(*text) : '?';
    return out;
}

// A browser page has no processes, and WebGL is its one renderer anyway: the
// host never asks there, and an ask gets no facts.
RendererProbe startRendererProbe() {
#ifdef __EMSCRIPTEN__
    return {.failure = "a browser page cannot start a probe"};
#endif
    if (SDL_WasInit(SDL_INIT_VIDEO)) return {.failure = "SDL's video already runs in this process"};
    int ends[2];
    if (pipe(ends) != 0) return {.failure = "no pipe for the probe"};
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        probeInChild(ends[1]);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return {.failure = "the probe could not be started"};
    }
    return {.pid = pid, .fd = ends[0], .failure = {}};
}

RendererFacts finishRendererProbe(RendererProbe& probe) {
    if (probe.pid < 0) return unknown(probe.failure);
    bool complete = false;
    const std::string answer = readAnswer(probe.fd, complete);
    close(probe.fd);
    if (!complete) kill(probe.pid, SIGKILL);
    int status = 0;
    waitpid(probe.pid, &status, 0);
    probe = {};
    const size_t first = answer.find('\n');
    const size_t second = first == std::string::npos ? first : answer.find('\n', first + 1);
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || second == std::string::npos)
        return unknown(complete ? "the probe failed" : "the probe did not answer within its time");
    return {.known = true, .accelerated = first > 0, .glRenderer = answer.substr(first + 1, second - first - 1), .failure = {}};
}

}  // namespace hx
