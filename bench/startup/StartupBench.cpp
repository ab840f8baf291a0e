// Cold start to the map's first frame: the game run until its first frame of the map is on
// screen, against a bare SDL program that opens a window and draws one text, both in this run
// under the same display; and the game's peak resident memory with the map on screen. Each
// program says when its first frame is shown (a line on stderr); the time to that line is what
// a player waits, while the wind-down after it is not. Run under xvfb-run.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kFirstFrame = "first frame shown";

struct Run {
    double firstFrame = -1;  // seconds from the start to the first frame; -1: never said
    long maxRssKb = 0;
    int status = 0;
};

// Spawns argv with its stderr read here, waits for it, and reports when it said its first frame
// was shown and its peak resident memory.
Run Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const bool verbose = std::getenv("DAB_BENCH_VERBOSE") != nullptr;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {-1, 0, -1};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        if (!verbose) std::freopen("/dev/null", "w", stdout);
        dup2(pipeFds[1], STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    Run run;
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        if (verbose) fwrite(buffer, 1, static_cast<size_t>(n), stderr);
        if (run.firstFrame >= 0) continue;
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.find(kFirstFrame) != std::string::npos)
            run.firstFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    close(pipeFds[0]);
    rusage usage{};
    wait4(pid, &run.status, 0, &usage);
    run.maxRssKb = usage.ru_maxrss;
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "startup_bench: needs a display; run it as xvfb-run -a %s\n", argv[0]);
        return 2;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("dabbleton-startup-bench-" + std::to_string(getpid()));
    std::vector<double> bare, game;
    long rss = 0;
    for (int i = 0; i < rounds; ++i) {
        // Alternating, so a busy moment of the machine falls on both alike.
        const Run b = Spawn({DAB_BARE_BINARY});
        // A fresh player each time: the first start's whole load, then the map's first frame.
        std::filesystem::remove_all(data);
        const Run g = Spawn(
            {DAB_GAME_BINARY, "--offline", "--scene", "2", "--frames", "1", "--data-dir", data.string()});
        if (b.status != 0 || g.status != 0 || b.firstFrame < 0 || g.firstFrame < 0) {
            std::fprintf(stderr, "startup_bench: a run failed or showed no frame (bare %d, game %d)\n",
                         b.status, g.status);
            return 1;
        }
        bare.push_back(b.firstFrame);
        game.push_back(g.firstFrame);
        rss = std::max(rss, g.maxRssKb);
    }
    std::filesystem::remove_all(data);
    const double b = Median(bare), g = Median(game);
    std::printf("bare SDL window + one text, to its first frame: %.1f ms (median of %d)\n", b * 1000, rounds);
    std::printf("dabbleton to the map's first frame: %.1f ms\n", g * 1000);
    std::printf("ratio: %.2f (goal < 1.3)\n", g / b);
    std::printf("dabbleton peak resident memory with the map: %.1f MB (goal < 200)\n", rss / 1024.0);
    return 0;
}
