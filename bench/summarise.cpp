// Turns the frame meter's lines from a side-by-side run into a Markdown table.
//
// Input, one run a line: "A|B PAIR frame-meter: key=value key=value ...", where A is the
// program and B the reference, and runs of the same PAIR were made one right after the
// other. For each figure the table gives the median and min–max over the runs of each,
// and the median of the pair-by-pair ratios A/B with the target, if there is one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Run = std::map<std::string, double>;

struct Figure {
    const char* key;
    const char* label;
    const char* format;  // for one value
    const char* target;  // on the ratio: ">=0.97", "<=1.03", "==0" (on A's value), or ""
};

const Figure figures[] = {
    {"fps", "frames per second", "%.1f", ">=0.97"},
    {"cpu_ms_per_frame", "CPU ms per frame, all threads", "%.3f", "<=1.03"},
    {"main_cpu_ms_per_frame", "CPU ms per frame, main thread", "%.3f", ""},
    {"own_allocs_per_frame", "heap allocations per frame by the program's own code", "%.2f",
     "==0"},
    {"allocs_per_frame", "heap allocations per frame, all", "%.2f", "<=1"},
    {"bytes_per_frame", "bytes allocated per frame, all", "%.0f", ""},
    {"interval_p50_ms", "frame interval p50, ms", "%.3f", ""},
    {"interval_p99_ms", "frame interval p99, ms", "%.3f", ""},
    {"interval_max_ms", "frame interval max, ms", "%.3f", ""},
    {"first_swap_ms", "time to first frame, ms", "%.1f", "<=1.1"},
    {"peak_rss_kb", "peak RSS, KiB", "%.0f", "<=1.1"},
};

double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string fmt(const char* format, double v) {
    char buf[64];
    snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string spread(const char* format, const std::vector<double>& v) {
    if (v.empty()) return "–";
    auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return fmt(format, median(v)) + " (" + fmt(format, *lo) + "–" + fmt(format, *hi) + ")";
}

// "met" or "missed by ..." for a target on the median ratio (or on A's median for ==0).
std::string verdict(const std::string& target, double ratio, double medianA) {
    if (target.empty()) return "";
    if (target == "==0") return medianA == 0 ? "met" : "missed";
    double limit = std::stod(target.substr(2));
    bool atLeast = target[0] == '>';
    bool met = atLeast ? ratio >= limit : ratio <= limit;
    std::string bound = (atLeast ? "≥ " : "≤ ") + fmt("%.2f", limit);
    if (met) return bound + ": met";
    return bound + ": missed by " + fmt("%.2f", 100 * std::fabs(ratio - limit) / limit) + " %";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " RESULTS\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::map<int, Run> a, b;
    std::set<std::string> objects;  // that allocated in some run
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string who, tag, word;
        int pair = 0;
        if (!(words >> who >> pair >> tag) || tag != "frame-meter:") continue;
        Run run;
        while (words >> word) {
            auto eq = word.find('=');
            if (eq == std::string::npos) continue;
            std::string key = word.substr(0, eq), value = word.substr(eq + 1);
            if (key == "allocs_by") {
                // object:calls,object:calls,...
                std::istringstream items(value);
                std::string item;
                while (std::getline(items, item, ',')) {
                    auto colon = item.rfind(':');
                    if (colon == std::string::npos) continue;
                    run["from " + item.substr(0, colon)] = std::stod(item.substr(colon + 1));
                    objects.insert(item.substr(0, colon));
                }
                continue;
            }
            try {
                run[key] = std::stod(value);
            } catch (...) {
                // not a number: not a figure
            }
        }
        (who == "A" ? a : b)[pair] = run;
    }

    int pairs = 0;
    for (auto& [pair, run] : a) pairs += b.count(pair) ? 1 : 0;
    std::cout << "| figure (" << pairs << " pairs) | swaying-column | reference | "
              << "median ratio | target |\n|---|---|---|---|---|\n";
    auto row = [&](const Figure& f) {
        std::vector<double> va, vb, ratios;
        for (auto& [pair, run] : a) {
            if (run.count(f.key)) va.push_back(run.at(f.key));
        }
        for (auto& [pair, run] : b) {
            if (run.count(f.key)) vb.push_back(run.at(f.key));
        }
        for (auto& [pair, run] : a) {
            auto other = b.find(pair);
            if (other == b.end() || !run.count(f.key) || !other->second.count(f.key)) continue;
            double x = run.at(f.key), y = other->second.at(f.key);
            if (y != 0) ratios.push_back(x / y);
            else if (x == 0) ratios.push_back(1);
        }
        double r = median(ratios);
        std::cout << "| " << f.label << " | " << spread(f.format, va) << " | "
                  << spread(f.format, vb) << " | " << (ratios.empty() ? "–" : fmt("%.3f", r))
                  << " | " << verdict(f.target, r, median(va)) << " |\n";
    };
    for (const Figure& f : figures) {
        row(f);
        if (std::string(f.key) != "allocs_per_frame") continue;
        // Where the allocations come from; an object absent from a run made none in it.
        for (const std::string& object : objects) {
            for (auto* runs : {&a, &b}) {
                for (auto& [pair, run] : *runs) run.emplace("from " + object, 0.0);
            }
            std::string key = "from " + object, label = "… of them from " + object;
            row({key.c_str(), label.c_str(), "%.2f", ""});
        }
    }
    return 0;
}
