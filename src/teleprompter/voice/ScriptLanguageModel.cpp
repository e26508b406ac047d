#include "teleprompter/voice/ScriptLanguageModel.h"

#include "base/folders/StandardLocations.h"
#include "platform/files/PrivateFiles.h"
#include "teleprompter/script/SpokenNumbers.h"

#include <QSaveFile>

#include <pocketsphinx.h>
#include <sphinxbase/ngram_model.h>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>

namespace qc::teleprompter::ScriptLanguageModel {

namespace {

// The dictionary's spelling of a script word: lower case, curly apostrophes straight,
// punctuation trimmed from both ends.
std::string token(const QString& text)
{
    QString word = text.toLower();
    word.replace(QChar(0x2019), '\'');
    while (!word.isEmpty() && !word.front().isLetterOrNumber())
        word.remove(0, 1);
    while (!word.isEmpty() && !word.back().isLetterOrNumber())
        word.chop(1);
    return word.toStdString();
}

using Gram = std::vector<std::string>;

// A phrase as it is said: each number in digits in its words, one phrase for each of its
// readings (the commonest when a phrase holds numbers with fewer); the phrase as it stands
// when it holds none.
std::vector<QString> said(const QString& phrase)
{
    const QStringList words = phrase.split(' ', Qt::SkipEmptyParts);
    std::size_t variants = 0;
    for (const QString& word : words)
        variants = std::max(variants, SpokenNumbers::readings(QString::fromStdString(token(word))).size());
    if (variants == 0)
        return {phrase};
    std::vector<QString> result;
    for (std::size_t v = 0; v < variants; ++v) {
        QStringList out;
        for (const QString& word : words) {
            const auto readings = SpokenNumbers::readings(QString::fromStdString(token(word)));
            if (readings.empty())
                out << word;
            else
                out << readings[v < readings.size() ? v : 0];
        }
        result.push_back(out.join(' '));
    }
    return result;
}

std::string format(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(6);
    out << value;
    return out.str();
}

} // namespace

std::string key(const QString& spokenText)
{
    std::uint64_t hash = 14695981039346656037ull;
    const QByteArray bytes = spokenText.toUtf8() + "v2";
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    if (hash == 0)
        return "0";
    std::string digits;
    while (hash > 0) {
        const int digit = int(hash % 36);
        digits.insert(digits.begin(), char(digit < 10 ? '0' + digit : 'a' + digit - 10));
        hash /= 36;
    }
    return digits;
}

std::vector<std::pair<QString, int>> phrases(const ScriptDocument& document)
{
    std::vector<std::pair<QString, int>> result;
    for (const ScriptSpan& sentence : document.sentences) {
        const int start = document.words[sentence.firstWord].range.location;
        const int end = document.words[sentence.lastWord].range.end();
        QString text = document.spokenText.mid(start, end - start);
        text.replace('\n', ' ');
        for (const QString& phrase : said(text))
            result.emplace_back(phrase, 10);
    }
    const int count = int(document.words.size());
    for (int start = 0; count >= 6 && start + 6 <= count; start += 3) {
        QStringList window;
        for (int i = start; i < start + 6; ++i)
            window << document.words[i].text;
        // The windows only overlap the sentences: their numbers are said the commonest way, which
        // keeps a long script of many numbers quick to model.
        result.emplace_back(said(window.join(' ')).front(), 3);
    }
    return result;
}

std::map<std::string, std::vector<std::string>> pronunciations(const std::vector<std::pair<QString, int>>& phrases,
                                                               const std::filesystem::path& dictionary,
                                                               const std::vector<std::string>& alsoWanted)
{
    std::set<std::string> wanted(alsoWanted.begin(), alsoWanted.end());
    for (const auto& [text, count] : phrases)
        for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
            if (auto t = token(word); !t.empty())
                wanted.insert(t);
    std::map<std::string, std::vector<std::string>> found;
    std::ifstream in(dictionary);
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        if (space == std::string::npos)
            continue;
        std::string word = line.substr(0, space);
        const auto variant = word.find('(');
        const std::string base = variant == std::string::npos ? word : word.substr(0, variant);
        if (wanted.count(base))
            found[base].push_back(line);
    }
    return found;
}

std::string arpa(const std::vector<std::pair<QString, int>>& phrases,
                 const std::map<std::string, std::vector<std::string>>& known)
{
    // Counts of every n-gram up to three words, over sentences bounded by <s> and </s>.
    std::map<Gram, double> counts[3];
    for (const auto& [text, weight] : phrases) {
        std::vector<Gram> pieces(1);
        for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
            const std::string t = token(word);
            if (t.empty())
                continue;
            if (!known.count(t)) {
                pieces.emplace_back(); // a word the recogniser cannot say cuts the phrase
                continue;
            }
            pieces.back().push_back(t);
        }
        for (Gram& piece : pieces) {
            if (piece.empty())
                continue;
            piece.insert(piece.begin(), "<s>");
            piece.push_back("</s>");
            for (std::size_t i = 0; i < piece.size(); ++i)
                for (std::size_t n = 1; n <= 3 && i + n <= piece.size(); ++n)
                    counts[n - 1][Gram(piece.begin() + long(i), piece.begin() + long(i + n))] += weight;
        }
    }
    constexpr double discount = 0.5;
    // Unigrams: plain relative frequencies (every word was seen).
    double total = 0;
    for (const auto& [gram, count] : counts[0])
        if (gram[0] != "<s>")
            total += count;
    std::map<Gram, double> prob[3];
    for (const auto& [gram, count] : counts[0])
        prob[0][gram] = gram[0] == "<s>" ? 0.0 : count / std::max(total, 1.0);
    // Higher orders: discounted, the rest of the mass backing off to the lower order.
    std::map<Gram, double> contextTotal[3];
    for (int n = 1; n < 3; ++n)
        for (const auto& [gram, count] : counts[n])
            contextTotal[n][Gram(gram.begin(), gram.end() - 1)] += count;
    std::map<Gram, double> backoff;
    for (int n = 1; n < 3; ++n) {
        for (const auto& [gram, count] : counts[n]) {
            const Gram context(gram.begin(), gram.end() - 1);
            prob[n][gram] = (count - discount) / contextTotal[n][context];
        }
    }
    // The back-off probability of a word after a context, using lower orders as needed.
    std::function<double(const Gram&)> backedOff = [&](const Gram& gram) -> double {
        const int n = int(gram.size()) - 1;
        if (n == 0)
            return prob[0].count(gram) ? prob[0][gram] : 1e-7;
        if (auto it = prob[n].find(gram); it != prob[n].end())
            return it->second;
        const Gram context(gram.begin(), gram.end() - 1);
        const double weight = backoff.count(context) ? backoff[context] : 1.0;
        return weight * backedOff(Gram(gram.begin() + 1, gram.end()));
    };
    for (int n = 1; n < 3; ++n) {
        std::map<Gram, std::pair<double, double>> mass; // context → (seen prob, lower prob of seen)
        for (const auto& [gram, p] : prob[n]) {
            const Gram context(gram.begin(), gram.end() - 1);
            mass[context].first += p;
            mass[context].second += backedOff(Gram(gram.begin() + 1, gram.end()));
        }
        for (const auto& [context, m] : mass)
            backoff[context] = std::max(1.0 - m.first, 1e-6) / std::max(1.0 - m.second, 1e-6);
    }
    std::ostringstream out;
    out << "\\data\\\n";
    for (int n = 0; n < 3; ++n)
        out << "ngram " << n + 1 << "=" << prob[n].size() << "\n";
    for (int n = 0; n < 3; ++n) {
        out << "\n\\" << n + 1 << "-grams:\n";
        for (const auto& [gram, p] : prob[n]) {
            out << (p > 0 ? format(std::log10(p)) : std::string("-99.000000"));
            for (const std::string& word : gram)
                out << ' ' << word;
            if (n < 2) {
                const auto it = backoff.find(gram);
                out << ' ' << format(std::log10(it != backoff.end() ? it->second : 1.0));
            }
            out << "\n";
        }
    }
    out << "\n\\end\\\n";
    return out.str();
}

std::vector<std::string> commonWords(const std::filesystem::path& generalModel, std::size_t count)
{
    if (generalModel.empty() || count == 0)
        return {};
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-logfn", "/dev/null", nullptr);
    logmath_t* logmath = logmath_init(1.0001, 0, 0);
    std::vector<std::pair<int, std::string>> scored;
    if (ngram_model_t* model = ngram_model_read(config, generalModel.string().c_str(), NGRAM_AUTO, logmath)) {
        const int32 unigrams = ngram_model_get_counts(model)[0];
        for (int32 id = 0; id < unigrams; ++id) {
            const char* word = ngram_word(model, id);
            int32 used = 0;
            if (word != nullptr && word[0] != '<' && word[0] != '\0')
                scored.emplace_back(ngram_ng_score(model, id, nullptr, 0, &used), word);
        }
        ngram_model_free(model);
    }
    logmath_free(logmath);
    cmd_ln_free_r(config);
    count = std::min(count, scored.size());
    std::partial_sort(scored.begin(), scored.begin() + long(count), scored.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> words;
    for (std::size_t i = 0; i < count; ++i)
        words.push_back(scored[i].second);
    return words;
}

std::filesystem::path folder()
{
    return files::cachesFolder() / "ScriptLanguageModels";
}

namespace {

// The general model's common words, read once for each model file: a long script's parts each
// want them, and reading them costs a good part of a part's build.
std::vector<std::string> commonWordsOnce(const std::filesystem::path& generalModel)
{
    static std::mutex lock;
    static std::map<std::pair<std::filesystem::path, std::filesystem::file_time_type>, std::vector<std::string>> read;
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(generalModel, error);
    if (error)
        return commonWords(generalModel, commonWordCount);
    const std::lock_guard held(lock);
    const auto key = std::make_pair(generalModel, changed);
    if (auto it = read.find(key); it != read.end())
        return it->second;
    return read[key] = commonWords(generalModel, commonWordCount);
}

// The script each cache folder holds the model of: the one asked for last, named by its files'
// name (a long script's parts by the start the names of all its parts share). The cache is
// cleared and written under the lock.
struct CacheOwners {
    std::mutex lock;
    std::map<std::filesystem::path, std::string> owner;
};

CacheOwners& cacheOwners()
{
    static CacheOwners owners;
    return owners;
}

// The model of `document` under `name` in `cache`, made unless it is there. Before one is made,
// every entry of the cache whose name does not begin with `keep` is removed. A model that
// another script was asked for while it was being made is not written: the user has moved on,
// and it would stay in the cache beside the other script's.
Result<Files, std::string> build(const ScriptDocument& document, const std::filesystem::path& cache,
                                 const std::string& name, const std::string& keep,
                                 const std::filesystem::path& generalDictionary,
                                 const std::filesystem::path& generalModel)
{
    // The model is made of the script's words: the folder is the user's alone, also one made
    // before it was kept so.
    if (const auto made = files::makePrivateFolder(cache); !made)
        return fail(made.error());
    std::error_code error;
    std::filesystem::permissions(cache, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    if (error)
        return fail("the cache folder " + cache.string() + " couldn't be closed to other users: " + error.message());
    // ".dic", not ".dict": a ".dict" cached before the common words were added holds the
    // script's words alone and would leave the recogniser deaf to other talk; it is made again.
    Files files{cache / (name + ".arpa"), cache / (name + ".dic")};
    const std::string owner = keep.empty() ? name : keep;
    CacheOwners& owners = cacheOwners();
    {
        const std::lock_guard held(owners.lock);
        owners.owner[cache] = owner;
        if (std::filesystem::exists(files.arpa, error) && std::filesystem::exists(files.dictionary, error))
            return files;
        // Only one script's model is kept.
        for (const auto& entry : std::filesystem::directory_iterator(cache, error)) {
            if (!keep.empty() && entry.path().filename().string().starts_with(keep))
                continue;
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
    const auto trained = phrases(document);
    // The common words only widen the dictionary: the model is trained on the script alone.
    const auto known = pronunciations(trained, generalDictionary,
                                      generalModel.empty() ? std::vector<std::string>{} : commonWordsOnce(generalModel));
    std::string dictionary;
    for (const auto& [word, lines] : known)
        for (const std::string& line : lines)
            dictionary += line + "\n";
    const auto write = [](const std::filesystem::path& path, const std::string& content) {
        QSaveFile file(QString::fromStdString(path.string()));
        return file.open(QIODevice::WriteOnly) && file.write(content.data(), qint64(content.size())) == qint64(content.size())
            && file.commit();
    };
    const std::string model = arpa(trained, known);
    const std::lock_guard held(owners.lock);
    if (owners.owner[cache] != owner)
        return fail(std::string("another script was taken up while this one's language model was being made"));
    // The model goes last: its presence says both files are complete.
    if (!write(files.dictionary, dictionary) || !write(files.arpa, model))
        return fail("the script language model couldn't be written to " + cache.string());
    return files;
}

} // namespace

Result<Files, std::string> prepare(const ScriptDocument& document, const std::filesystem::path& cache,
                                   const std::filesystem::path& generalDictionary,
                                   const std::filesystem::path& generalModel)
{
    return build(document, cache, "script-" + key(document.spokenText), {}, generalDictionary, generalModel);
}

Result<Files, std::string> preparePart(const ScriptDocument& partDocument, const std::string& scriptKey,
                                       const ScriptPart& part, const std::filesystem::path& cache,
                                       const std::filesystem::path& generalDictionary,
                                       const std::filesystem::path& generalModel)
{
    if (part.whole)
        return prepare(partDocument, cache, generalDictionary, generalModel);
    // The part's words in its name: cells cut otherwise make other parts.
    const std::string script = "script-" + scriptKey + "-";
    return build(partDocument, cache, script + std::to_string(part.firstWord) + "-" + std::to_string(part.lastWord),
                 script, generalDictionary, generalModel);
}

} // namespace qc::teleprompter::ScriptLanguageModel
