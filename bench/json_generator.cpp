/*
 * Generates JSON text whose every choice comes from a splitmix64 sequence, so the same options
 * produce the same bytes. Document decides the content: a meta object, records up to 78% of the
 * target, coordinate tracks up to 90%, a wide object of about 5% more, then deeply nested chains
 * up to the target; the Lines and Array shapes write records alone. Writer turns Document's begin,
 * key, value and end calls into text. It keeps one flag per open container to place commas and tab
 * indents, and counts scalars, objects, arrays and depth. Sizes are checked only after a whole
 * unit is written, so output ends slightly past the target.
 */
#include "bench/json_generator.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <vector>

namespace tarvo::bench {
namespace {

// splitmix64: tiny, fast and the same on every platform, unlike the standard distributions.
class Random {
public:
    // Any seed works, 0 included, because next() adds the constant before mixing.
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must not be 0, since the result is the remainder after dividing by n.
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    // Both ends are included: between(18, 90) takes below(73), which is 0..72, and adds 18, giving
    // 18..90. high must not be less than low.
    std::int64_t between(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low + 1)));
    }
    // percent(70) is true for 70 of the 100 possible values of below(100).
    bool percent(unsigned p) { return below(100) < p; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[below(N)];
    }

private:
    std::uint64_t state_;
};

// `shown` goes into names and may be non-ASCII; `ascii` builds e-mail addresses.
struct Person {
    std::string_view shown;
    std::string_view ascii;
};

constexpr std::array<Person, 20> kFirstNames{
    {{"Anna", "anna"},         {"Mikko", "mikko"},   {"Aino", "aino"},   {"Jörg", "joerg"},
     {"Zoë", "zoe"},           {"Søren", "soren"},   {"Matti", "matti"}, {"José", "jose"},
     {"François", "francois"}, {"Łukasz", "lukasz"}, {"Ильяс", "ilyas"}, {"美咲", "misaki"},
     {"Emma", "emma"},         {"Noah", "noah"},     {"Léa", "lea"},     {"Olli", "olli"},
     {"Sanna", "sanna"},       {"Kaisa", "kaisa"},   {"Ville", "ville"}, {"Elina", "elina"}}};

constexpr std::array<Person, 16> kLastNames{{{"Virtanen", "virtanen"},
                                             {"Mäkinen", "makinen"},
                                             {"Nieminen", "nieminen"},
                                             {"Hämäläinen", "hamalainen"},
                                             {"Smith", "smith"},
                                             {"García", "garcia"},
                                             {"Müller", "mueller"},
                                             {"O'Brien", "obrien"},
                                             {"Dubois", "dubois"},
                                             {"Kowalski", "kowalski"},
                                             {"Nguyen", "nguyen"},
                                             {"Tanaka", "tanaka"},
                                             {"Schmidt", "schmidt"},
                                             {"Rossi", "rossi"},
                                             {"Johansson", "johansson"},
                                             {"Korhonen", "korhonen"}}};

// Coordinates are in millionths of a degree and are written with fixed(..., 6): 60169856 becomes
// 60.169856.
struct City {
    std::string_view name;
    std::string_view country;
    int latMicro;
    int lonMicro;
};

constexpr std::array<City, 12> kCities{{{"Helsinki", "FI", 60169856, 24938379},
                                        {"Jyväskylä", "FI", 62241678, 25749498},
                                        {"Tampere", "FI", 61497753, 23760954},
                                        {"Berlin", "DE", 52520008, 13404954},
                                        {"München", "DE", 48135125, 11581981},
                                        {"São Paulo", "BR", -23550520, -46633309},
                                        {"Kraków", "PL", 50064650, 19944980},
                                        {"Zürich", "CH", 47376887, 8541694},
                                        {"東京", "JP", 35689487, 139691706},
                                        {"New York", "US", 40712776, -74005974},
                                        {"Malmö", "SE", 55604981, 13003822},
                                        {"Reykjavík", "IS", 64146582, -21942635}}};

constexpr std::array<std::string_view, 8> kStreets{
    "Hämeentie",     "Mannerheimintie", "Aleksanterinkatu", "Hauptstraße",
    "Rue de Rivoli", "Main Street",     "Kungsgatan",       "Via Roma"};

constexpr std::array<std::string_view, 14> kTags{
    "admin",  "beta",    "vip", "churned", "trial",  "eu",  "newsletter",
    "mobile", "desktop", "api", "🚀launch", "legacy", "ops", "on-call"};

constexpr std::array<std::string_view, 24> kWords{
    "lorem",    "ipsum",    "dolor",   "sit",    "amet",   "consectetur", "adipiscing", "elit",
    "sed",      "do",       "eiusmod", "tempor", "ut",     "labore",      "et",         "dolore",
    "käyttäjä", "päivitys", "naïve",   "über",   "deploy", "rollback",    "latency",    "p99"};

// Escaped fragments that serializers emit: quotes, control characters, \u forms.
constexpr std::array<std::string_view, 6> kEscapes{
    R"(\"quoted\")", R"(\n)", R"(\t)", R"(caf\u00e9)", R"(\\path\\to)", R"(\ud83d\ude00)"};

// Callers must pair every begin with its end, call key before each member's value, and call key
// only inside an object. `write` is held by reference and must outlive the Writer.
class Writer {
public:
    Writer(bool pretty, const std::function<void(std::string_view)>& write)
        : pretty_(pretty), write_(write) {
        // The extra 64 KiB lets the unit written after the buffer passes the flush mark usually
        // fit without growing the buffer.
        buffer_.reserve(kFlushAt + (1 << 16));
    }

    // beforeValue runs before the bracket, so a comma and indent come ahead of it.
    void beginObject() {
        beforeValue();
        buffer_ += '{';
        open();
        ++stats_.objects;
    }
    void endObject() { close('}'); }
    void beginArray() {
        beforeValue();
        buffer_ += '[';
        open();
        ++stats_.arrays;
    }
    void endArray() { close(']'); }

    // `name` is copied as is and must already be valid JSON string content. afterKey_ keeps the
    // value that follows from getting a second separator.
    void key(std::string_view name) {
        separate();
        buffer_ += '"';
        buffer_ += name;
        buffer_ += pretty_ ? "\": " : "\":";
        afterKey_ = true;
    }

    // `escaped` is the string's JSON form without the quotes.
    void string(std::string_view escaped) {
        scalar();
        buffer_ += '"';
        buffer_ += escaped;
        buffer_ += '"';
    }
    // Starts a string whose content the caller appends to buffer(), then closes it.
    std::string& beginString() {
        // The caller appends escaped content straight into the buffer and must call endString
        // before any other Writer call.
        scalar();
        buffer_ += '"';
        return buffer_;
    }
    void endString() { buffer_ += '"'; }

    void integer(std::int64_t value) {
        scalar();
        appendInteger(value);
    }
    // value / 10^decimals in plain decimal notation, as coordinates and money are written.
    void fixed(std::int64_t scaled, int decimals) {
        scalar();
        if (scaled < 0) {
            buffer_ += '-';
            scaled = -scaled;
        }
        std::int64_t unit = 1;
        for (int i = 0; i < decimals; ++i) {
            unit *= 10;
        }
        appendInteger(scaled / unit);
        buffer_ += '.';
        char digits[20];
        std::int64_t fraction = scaled % unit;
        for (int i = decimals - 1; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        buffer_.append(digits, static_cast<std::size_t>(decimals));
    }
    // The shortest text that reads back as `value`, exponent forms included.
    void real(double value) {
        scalar();
        char text[32];
        char* end = std::to_chars(text, text + sizeof text, value).ptr;
        buffer_.append(text, end);
    }
    void boolean(bool value) {
        scalar();
        buffer_ += value ? "true" : "false";
    }
    void null() {
        scalar();
        buffer_ += "null";
    }

    // Bytes produced so far, flushed or still buffered; Document compares this with its targets.
    std::uint64_t size() const { return flushed_ + buffer_.size(); }

    // Ends a line between top-level values, as JSON Lines does.
    void lineBreak() { buffer_ += '\n'; }

    // Hands what is buffered to the caller once it is big enough; called between records.
    void maybeFlush() {
        if (buffer_.size() >= kFlushAt) {
            flush();
        }
    }

    // After the final flush the buffer is empty, so flushed_ is the total size.
    GeneratorStats finish() {
        if (pretty_) {
            buffer_ += '\n';
        }
        flush();
        stats_.bytes = flushed_;
        return stats_;
    }

private:
    static constexpr std::size_t kFlushAt = 1 << 20;

    // Empty pieces never reach write.
    void flush() {
        if (!buffer_.empty()) {
            write_(buffer_);
            flushed_ += buffer_.size();
            buffer_.clear();
        }
    }

    void appendInteger(std::int64_t value) {
        char text[24];
        char* end = std::to_chars(text, text + sizeof text, value).ptr;
        buffer_.append(text, end);
    }

    void scalar() {
        beforeValue();
        ++stats_.scalars;
    }

    // A value in an array needs its separator; a member's value follows its key directly.
    void beforeValue() {
        if (afterKey_) {
            afterKey_ = false;
        } else if (!hasItems_.empty()) {
            separate();
        }
    }

    // There is no comma before a container's first item. The indent depth is the number of open
    // containers.
    void separate() {
        if (hasItems_.back()) {
            buffer_ += ',';
        }
        hasItems_.back() = true;
        newline(hasItems_.size());
    }

    // hasItems_ has one entry per open container, so its size is the current depth: inside
    // {"records":[{ it is 3.
    void open() {
        hasItems_.push_back(false);
        if (hasItems_.size() > stats_.maxDepth) {
            stats_.maxDepth = static_cast<std::uint32_t>(hasItems_.size());
        }
    }

    // An empty container closes right after its opening bracket, as "[]". Otherwise the closing
    // bracket goes on its own line at the parent's depth.
    void close(char bracket) {
        const bool hadItems = hasItems_.back();
        hasItems_.pop_back();
        if (hadItems) {
            newline(hasItems_.size());
        }
        buffer_ += bracket;
    }

    // Compact output gets no whitespace here at all.
    void newline(std::size_t depth) {
        if (pretty_) {
            buffer_ += '\n';
            buffer_.append(depth, '\t');
        }
    }

    bool pretty_;
    const std::function<void(std::string_view)>& write_;
    std::string buffer_;
    std::uint64_t flushed_ = 0;
    std::vector<bool> hasItems_;
    bool afterKey_ = false;
    GeneratorStats stats_;
};

class Document {
public:
    Document(const GeneratorOptions& options, const std::function<void(std::string_view)>& write)
        : options_(options), random_(options.seed), out_(options.pretty, write) {}

    // Thresholds divide before multiplying: a 10'000'000-byte target puts the end of the records
    // at 7'800'000. The do-while loops write at least one record and one track even when the
    // target is already reached, or when it is under 100 bytes and every threshold is 0.
    GeneratorStats run() {
        const std::uint64_t target = options_.targetBytes;
        if (options_.shape != GeneratedShape::Document) {
            return recordsAlone(target);
        }
        out_.beginObject();
        out_.key("meta");
        meta();
        // Most of an API dump is its records; the rest stresses other shapes.
        out_.key("records");
        out_.beginArray();
        do {
            record();
        } while (out_.size() < target / 100 * 78);
        out_.endArray();
        out_.key("tracks");
        out_.beginArray();
        do {
            track();
        } while (out_.size() < target / 100 * 90);
        out_.endArray();
        out_.key("settings");
        // The byte budget counts from where the settings begin, so after the tracks they end near
        // 95% of the target.
        wideObject(target / 100 * 5);
        out_.key("tree");
        out_.beginArray();
        // One chain far deeper than real data goes, then ordinary ones up to the size asked.
        chain(80);
        // When the document already exceeds the target, no ordinary chains follow.
        while (out_.size() < target) {
            chain(30);
        }
        out_.endArray();
        out_.endObject();
        return out_.finish();
    }

private:
    // Lines writes each record followed by a newline with no enclosing array; Array wraps the
    // records in one root array. Either way at least one record is written.
    GeneratorStats recordsAlone(std::uint64_t target) {
        const bool lines = options_.shape == GeneratedShape::Lines;
        if (!lines) {
            out_.beginArray();
        }
        do {
            record();
            if (lines) {
                out_.lineBreak();
            }
        } while (out_.size() < target);
        if (!lines) {
            out_.endArray();
        }
        return out_.finish();
    }

    void meta() {
        out_.beginObject();
        out_.key("generator");
        out_.string("tarvo-gen");
        out_.key("seed");
        out_.integer(static_cast<std::int64_t>(options_.seed));
        out_.key("target_bytes");
        out_.integer(static_cast<std::int64_t>(options_.targetBytes));
        out_.key("schema_version");
        // Written as 1.2.
        out_.fixed(12, 1);
        out_.endObject();
    }

    void record() {
        // The index counts records across the whole document from 0 and also seeds the e-mail
        // suffix and the friend ids.
        const std::int64_t index = static_cast<std::int64_t>(records_++);
        const Person& first = random_.pick(kFirstNames);
        const Person& last = random_.pick(kLastNames);
        const City& city = random_.pick(kCities);
        out_.beginObject();
        out_.key("id");
        // Snowflake-style ids lie beyond 2^53, where a double would lose digits.
        out_.integer(1'500'000'000'000'000'000 + index * 4'194'304 + random_.between(0, 4'194'303));
        out_.key("index");
        out_.integer(index);
        out_.key("guid");
        guid();
        out_.key("active");
        out_.boolean(random_.percent(70));
        out_.key("balance");
        // Whole cents, from -500.00 up to 100000.00.
        out_.fixed(random_.between(-50'000, 10'000'000), 2);
        out_.key("age");
        out_.integer(random_.between(18, 90));
        out_.key("name");
        {
            std::string& s = out_.beginString();
            s += first.shown;
            s += ' ';
            s += last.shown;
            out_.endString();
        }
        out_.key("email");
        {
            std::string& s = out_.beginString();
            // The suffix is index % 1000: record 1234 gives a local part like "anna.virtanen234".
            s += first.ascii;
            s += '.';
            s += last.ascii;
            s += std::to_string(index % 1000);
            s += "@example.com";
            out_.endString();
        }
        out_.key("phone");
        {
            std::string& s = out_.beginString();
            s += "+358 4";
            s += std::to_string(random_.between(0, 9));
            s += ' ';
            s += std::to_string(random_.between(1'000'000, 9'999'999));
            out_.endString();
        }
        out_.key("registered");
        out_.integer(timestamp());
        out_.key("last_login");
        // About 30% of records get null here instead of a number.
        if (random_.percent(30)) {
            out_.null();
        } else {
            out_.integer(timestamp());
        }
        out_.key("score");
        // Values from 0 to 0.999999, written in their shortest form, such as 0.5.
        out_.real(static_cast<double>(random_.below(1'000'000)) / 1e6);
        if (random_.percent(5)) {
            out_.key("error_rate");
            // Values from 1e-9 to 9.99e-7 are short enough in exponent form that real() writes
            // them that way.
            out_.real(static_cast<double>(random_.between(1, 999)) / 1e9);
        }
        out_.key("address");
        address(city);
        out_.key("tags");
        out_.beginArray();
        // Zero to five tags, repeats allowed; zero gives "[]".
        for (auto n = random_.between(0, 5); n > 0; --n) {
            out_.string(random_.pick(kTags));
        }
        out_.endArray();
        out_.key("friends");
        out_.beginArray();
        for (auto n = random_.between(0, 3); n > 0; --n) {
            out_.beginObject();
            out_.key("id");
            out_.integer(random_.between(0, index + 1000));
            out_.key("name");
            out_.string(random_.pick(kFirstNames).shown);
            out_.endObject();
        }
        out_.endArray();
        out_.key("about");
        sentence(4, 20);
        // Only about 10% of records have comments, nested 1 to 6 levels.
        if (random_.percent(10)) {
            out_.key("comments");
            comments(static_cast<int>(random_.between(1, 6)));
        }
        out_.endObject();
        out_.maybeFlush();
    }

    // Two 64-bit draws give 32 hex digits, 4 bits each: the first 16 come from `high`, the rest
    // from `low`. Dashes before digits 8, 12, 16 and 20 give groups of 8-4-4-4-12.
    void guid() {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string& s = out_.beginString();
        std::uint64_t high = random_.next();
        std::uint64_t low = random_.next();
        for (int i = 0; i < 32; ++i) {
            if (i == 8 || i == 12 || i == 16 || i == 20) {
                s += '-';
            }
            std::uint64_t& bits = i < 16 ? high : low;
            s += kHex[bits & 15];
            bits >>= 4;
        }
        out_.endString();
    }

    // A number between these two bounds, both included.
    std::int64_t timestamp() { return random_.between(1'400'000'000'000, 1'720'000'000'000); }

    // The zip code is written as a string of five digits, not as a number. Coordinates move at
    // most 50'000 millionths, 0.05 degrees, from the city's.
    void address(const City& city) {
        out_.beginObject();
        out_.key("street");
        {
            std::string& s = out_.beginString();
            s += random_.pick(kStreets);
            s += ' ';
            s += std::to_string(random_.between(1, 120));
            if (random_.percent(30)) {
                s += " B ";
                s += std::to_string(random_.between(1, 40));
            }
            out_.endString();
        }
        out_.key("city");
        out_.string(city.name);
        out_.key("zip");
        {
            std::string& s = out_.beginString();
            s += std::to_string(random_.between(10'000, 99'999));
            out_.endString();
        }
        out_.key("country");
        out_.string(city.country);
        out_.key("geo");
        out_.beginObject();
        out_.key("lat");
        out_.fixed(city.latMicro + random_.between(-50'000, 50'000), 6);
        out_.key("lon");
        out_.fixed(city.lonMicro + random_.between(-50'000, 50'000), 6);
        out_.endObject();
        out_.endObject();
    }

    // The word count includes both ends. About 4% of words are escape fragments, which are already
    // escaped and so go in unchanged. No space follows the last word.
    void sentence(int minWords, int maxWords) {
        std::string& s = out_.beginString();
        for (auto n = random_.between(minWords, maxWords); n > 0; --n) {
            s += random_.percent(4) ? random_.pick(kEscapes) : random_.pick(kWords);
            if (n > 1) {
                s += ' ';
            }
        }
        out_.endString();
    }

    // A discussion thread: replies nest inside their comment, a few levels deep.
    void comments(int depth) {
        out_.beginArray();
        for (auto n = random_.between(1, 2); n > 0; --n) {
            out_.beginObject();
            out_.key("id");
            out_.integer(random_.between(1, 1'000'000'000));
            out_.key("author");
            out_.string(random_.pick(kLastNames).shown);
            out_.key("posted");
            out_.integer(timestamp());
            out_.key("text");
            sentence(3, 12);
            if (depth > 1) {
                out_.key("replies");
                comments(depth - 1);
            }
            out_.endObject();
        }
        out_.endArray();
    }

    // A random walk of 20 to 200 points from the city centre. Each point is written as [lon, lat,
    // elevation], with elevation in tenths, starting between 0.0 and 300.0.
    void track() {
        const City& city = random_.pick(kCities);
        out_.beginObject();
        out_.key("track_id");
        out_.integer(static_cast<std::int64_t>(tracks_++));
        out_.key("city");
        out_.string(city.name);
        out_.key("points");
        out_.beginArray();
        std::int64_t lat = city.latMicro;
        std::int64_t lon = city.lonMicro;
        std::int64_t elevation = random_.between(0, 3000);
        for (auto n = random_.between(20, 200); n > 0; --n) {
            lat += random_.between(-300, 300);
            lon += random_.between(-300, 300);
            elevation += random_.between(-5, 5);
            out_.beginArray();
            out_.fixed(lon, 6);
            out_.fixed(lat, 6);
            out_.fixed(elevation, 1);
            out_.endArray();
        }
        out_.endArray();
        out_.endObject();
        out_.maybeFlush();
    }

    // One object with very many members, as feature-flag or translation tables have.
    void wideObject(std::uint64_t bytes) {
        const std::uint64_t end = out_.size() + bytes;
        out_.beginObject();
        std::string name;
        for (std::uint64_t i = 0; i == 0 || out_.size() < end; ++i) {
            name = "feature_";
            name += std::to_string(i);
            out_.key(name);
            // Each member's value is one of four kinds, equally likely.
            switch (random_.below(4)) {
                case 0:
                    out_.boolean(random_.percent(50));
                    break;
                case 1:
                    out_.integer(random_.between(0, 100'000));
                    break;
                case 2:
                    out_.string(random_.pick(kTags));
                    break;
                default:
                    out_.fixed(random_.between(0, 10'000), 2);
                    break;
            }
            if (i % 4096 == 4095) {
                out_.maybeFlush();
            }
        }
        out_.endObject();
        out_.maybeFlush();
    }

    // Nested groups, each an object holding an array holding the next group: two levels of
    // nesting per step. jq stops at 256 levels of its own and counts an object twice, so the
    // deepest chain, 80 steps, stays within what every peer reads.
    void chain(int levels) {
        for (int level = 0; level < levels; ++level) {
            out_.beginObject();
            out_.key("level");
            out_.integer(level);
            out_.key("label");
            out_.string(random_.pick(kWords));
            out_.key("children");
            out_.beginArray();
        }
        out_.null();
        for (int level = 0; level < levels; ++level) {
            out_.endArray();
            out_.endObject();
        }
        out_.maybeFlush();
    }

    // Held by reference, so the options must outlive the Document.
    const GeneratorOptions& options_;
    Random random_;
    Writer out_;
    std::uint64_t records_ = 0;
    std::uint64_t tracks_ = 0;
};

}  // namespace

// Streams the document to `write` in pieces and returns its counts once it is complete.
GeneratorStats generateJson(const GeneratorOptions& options,
                            const std::function<void(std::string_view)>& write) {
    return Document(options, write).run();
}

// Collects the pieces into one string. The 2 MiB beyond the target leaves room for the overshoot
// past it, and larger output still grows the string. A null `stats` discards the counts.
std::string generateJson(const GeneratorOptions& options, GeneratorStats* stats) {
    std::string text;
    text.reserve(options.targetBytes + (2 << 20));
    const GeneratorStats result =
        generateJson(options, [&text](std::string_view piece) { text += piece; });
    if (stats != nullptr) {
        *stats = result;
    }
    return text;
}

}  // namespace tarvo::bench
