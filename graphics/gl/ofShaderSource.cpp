#include "ofShaderSource.h"

#include <string.h>

#include <unordered_map>
#include <vector>

// The scan follows what a C-like preprocessor does closely enough to bound it from
// above: every #define is known from the start (a later one replaces an earlier one), a
// macro met inside its own expansion stays a word, and an argument is expanded each
// time its parameter is met, as the expansion the compiler sees repeats it.

namespace {

// Macros and their arguments nest at most this deep; a source going deeper is refused
// like one too large.
const int maxNesting = 1024;

struct Token {
    std::string text;
    bool bWord;
};

struct Macro {
    bool bFunction = false;
    std::vector<std::string> params;
    std::vector<Token> body;
};

bool isWordStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isWordChar(char c) {
    return isWordStart(c) || (c >= '0' && c <= '9');
}

bool isOperator(const std::string& t) {
    return t.size() == 1 && strchr("+-*/%<>=!&|^?:~", t[0]) != nullptr;
}

// The source's lines joined where one ends in a backslash, its comments as spaces.
std::string plain(const std::string& source) {
    std::string out;
    out.reserve(source.size());
    for (size_t i = 0; i < source.size(); i++) {
        char c = source[i];
        if (c == '\\' && i + 1 < source.size() && source[i + 1] == '\n') {
            i++;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            while (i < source.size() && source[i] != '\n') i++;
            if (i < source.size()) out += '\n';
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            size_t end = source.find("*/", i + 2);
            // A comment's lines still end the directives in it.
            for (size_t j = i; j < (end == std::string::npos ? source.size() : end); j++)
                if (source[j] == '\n') out += '\n';
            out += ' ';
            i = end == std::string::npos ? source.size() : end + 1;
        } else {
            out += c;
        }
    }
    return out;
}

// The tokens of text from `at` to the end of its line; a word, a number or one other
// character each.
void tokens(const std::string& text, size_t& at, std::vector<Token>& out) {
    while (at < text.size() && text[at] != '\n') {
        char c = text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            at++;
        } else if (isWordChar(c) || c == '.') {
            size_t end = at;
            while (end < text.size() && (isWordChar(text[end]) || text[end] == '.')) end++;
            out.push_back({text.substr(at, end - at), isWordStart(c)});
            at = end;
        } else {
            out.push_back({std::string(1, c), false});
            at++;
        }
    }
}

class Scan {
public:
    explicit Scan(std::string& why_) : why(why_) {}

    bool run(const std::string& source) {
        std::string text = plain(source);
        std::vector<Token> code;
        for (size_t at = 0; at < text.size(); at++) {
            size_t first = text.find_first_not_of(" \t\r\f\v", at);
            if (first != std::string::npos && text[first] == '#') {
                std::vector<Token> line;
                at = first + 1;
                size_t start = at;
                tokens(text, at, line);
                if (!line.empty() && line[0].text == "define") define(text, start, line);
            } else {
                tokens(text, at, code);
            }
        }
        return walk({&code, 0, code.size(), nullptr});
    }

private:
    struct Scope;
    // Tokens begin to end of a list, read in a scope.
    struct Span {
        const std::vector<Token>* list;
        size_t begin, end;
        const Scope* scope;
    };
    struct Scope {
        const Macro* macro;
        std::vector<Span> arguments;
        size_t nActive;  // macros being expanded where it was invoked
    };

    std::unordered_map<std::string, Macro> macros;
    std::vector<const Macro*> active;
    long nTokens = 0;
    long nStatementOperators = 0;
    int nNesting = 0;  // walks inside walks, for the scan's own stack
    std::string& why;

    // "#define NAME body" or "#define NAME(a, b) body": a parameter list only where the
    // parenthesis follows the name at once.
    void define(const std::string& text, size_t start, const std::vector<Token>& line) {
        if (line.size() < 2 || !line[1].bWord) return;
        Macro macro;
        size_t next = 2;
        size_t nameEnd = text.find(line[1].text, text.find("define", start) + 6) + line[1].text.size();
        if (line.size() > 2 && line[2].text == "(" && nameEnd < text.size() && text[nameEnd] == '(') {
            macro.bFunction = true;
            for (next = 3; next < line.size() && line[next].text != ")"; next++)
                if (line[next].bWord) macro.params.push_back(line[next].text);
            next++;
        }
        if (next < line.size()) macro.body.assign(line.begin() + (long)next, line.end());
        macros[line[1].text] = macro;
    }

    bool countToken() {
        if (++nTokens <= kShaderMaxExpandedTokens) return true;
        why = "its macros expand to more than " + std::to_string(kShaderMaxExpandedTokens) + " tokens";
        return false;
    }

    bool count(const Token& t) {
        if (!countToken()) return false;
        if (t.text == ";" || t.text == "{" || t.text == "}") nStatementOperators = 0;
        if (isOperator(t.text) && ++nStatementOperators > kShaderMaxStatementOperators) {
            why = "a statement chains more than " + std::to_string(kShaderMaxStatementOperators) +
                  " operators, past what the compiler's stack holds";
            return false;
        }
        return true;
    }

    bool isActive(const Macro* m) const {
        for (const Macro* a : active)
            if (a == m) return true;
        return false;
    }

    // The arguments of an invocation whose "(" is at `open` of the span; the index of its
    // ")" (or of the span's end, where it has none) in `close`. The preprocessor reads
    // them whether or not they are used, so they count.
    bool arguments(const Span& span, size_t open, std::vector<Span>& out, size_t& close) {
        int depth = 0;
        out.push_back({span.list, open + 1, open + 1, span.scope});
        size_t i = open + 1;
        for (; i < span.end; i++) {
            const std::string& t = (*span.list)[i].text;
            if (t == ")" && depth == 0) break;
            if (!countToken()) return false;
            if (t == "(") depth++;
            if (t == ")") depth--;
            if (t == "," && depth == 0) out.push_back({span.list, i + 1, i + 1, span.scope});
            else out.back().end = i + 1;
        }
        close = i;
        return true;
    }

    bool expand(const Macro* m, const Scope& inner) {
        active.push_back(m);
        bool bOk = walk({&m->body, 0, m->body.size(), &inner});
        active.pop_back();
        return bOk;
    }

    // An argument is expanded as at the invocation, where the macro itself and those
    // it led to were not yet being expanded.
    bool walkArgument(const Scope& scope, size_t k) {
        std::vector<const Macro*> inner(active.begin() + (long)scope.nActive, active.end());
        active.resize(scope.nActive);
        bool bOk = walk(scope.arguments[k]);
        active.insert(active.end(), inner.begin(), inner.end());
        return bOk;
    }

    bool walk(const Span& span) {
        if (nNesting == maxNesting) {
            why = "its macros nest more than " + std::to_string(maxNesting) + " deep";
            return false;
        }
        nNesting++;
        bool bOk = walkTokens(span);
        nNesting--;
        return bOk;
    }

    bool walkTokens(const Span& span) {
        const std::vector<Token>& list = *span.list;
        const Scope* scope = span.scope;
        for (size_t i = span.begin; i < span.end; i++) {
            const Token& t = list[i];
            if (!count(t)) return false;
            if (!t.bWord) continue;
            if (scope != nullptr && scope->macro->bFunction) {
                const std::vector<std::string>& params = scope->macro->params;
                size_t k = 0;
                while (k < params.size() && params[k] != t.text) k++;
                if (k < params.size()) {
                    if (k < scope->arguments.size() && !walkArgument(*scope, k)) return false;
                    continue;
                }
            }
            auto found = macros.find(t.text);
            if (found == macros.end() || isActive(&found->second)) continue;
            const Macro* m = &found->second;
            if (!m->bFunction) {
                if (!expand(m, {m, {}, active.size()})) return false;
            } else if (i + 1 < span.end && list[i + 1].text == "(") {
                Scope inner = {m, {}, active.size()};
                if (!arguments(span, i + 1, inner.arguments, i) || !expand(m, inner)) return false;
            }
        }
        return true;
    }
};

}  // namespace

bool ofShaderSourceFits(const std::string& source, std::string& why) {
    return Scan(why).run(source);
}
