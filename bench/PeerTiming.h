// Side-by-side timing: a benchmark times its own work per iteration and each of its peers right after it, in
// the same run, and reports every peer's mean time and the ratio of the work to it as counters, so the
// medians over repetitions compare like with like.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

class PeerTiming {
public:
    // The iteration's time (the benchmark uses manual time).
    template <class Work> void work(benchmark::State& state, Work&& w) {
        double seconds = time(w);
        _work += seconds;
        state.SetIterationTime(seconds);
    }
    template <class Peer> void peer(const std::string& name, Peer&& p) { _peers[name] += time(p); }

    // Counters "<peer>_us" and "ratio_to_<peer>".
    void report(benchmark::State& state) const {
        if (state.iterations() == 0) return;
        for (const auto& [name, seconds] : _peers) {
            if (seconds <= 0) continue;
            state.counters[name + "_us"] = seconds / double(state.iterations()) * 1e6;
            state.counters["ratio_to_" + name] = _work / seconds;
        }
    }

private:
    template <class F> static double time(F&& f) {
        auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double _work = 0;
    std::map<std::string, double> _peers;
};
