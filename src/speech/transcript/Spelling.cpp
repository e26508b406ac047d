#include "speech/transcript/Spelling.h"

#include <enchant.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qc::speech {
namespace {

// The dictionary tag to open for a language: the language alone when installed, then its usual
// region (en_US, fr_FR), then any other region of it.
std::string chosenTag(const std::vector<std::string>& tags, const std::string& language)
{
    const std::string usual = language == "en" ? "en_US" : "fr_FR";
    // The wanted tags form the outer loop so that preference beats list order: with en_GB listed
    // before en_US, en_US is still chosen, and en_GB is taken only when neither "en" nor en_US is
    // there.
    for (const std::string& wanted : {language, usual})
        for (const std::string& tag : tags)
            if (tag == wanted)
                return tag;
    for (const std::string& tag : tags)
        if (tag.starts_with(language + "_") || tag.starts_with(language + "-"))
            return tag;
    return {};
}

class EnchantSpelling final : public Spelling {
public:
    EnchantSpelling() : broker_(enchant_broker_init())
    {
        // Without a broker the map stays empty, so both languages count as not installed and no
        // later call reaches Enchant.
        if (!broker_)
            return;
        std::vector<std::string> tags;
        enchant_broker_list_dicts(
            broker_,
            [](const char* tag, const char*, const char*, const char*, void* data) {
                static_cast<std::vector<std::string>*>(data)->push_back(tag);
            },
            &tags);
        for (const char* language : {"en", "fr"})
            if (const std::string tag = chosenTag(tags, language); !tag.empty())
                if (EnchantDict* dict = enchant_broker_request_dict(broker_, tag.c_str()))
                    dicts_[language] = dict;
    }

    ~EnchantSpelling() override
    {
        // Dictionaries belong to the broker that opened them, so they are released before it.
        for (auto& [language, dict] : dicts_)
            enchant_broker_free_dict(broker_, dict);
        if (broker_)
            enchant_broker_free(broker_);
    }

    bool hasLanguage(std::string_view language) const override { return dicts_.contains(std::string(language)); }

    bool isCorrect(std::string_view word, std::string_view language) const override
    {
        // The map is filled only during construction, so this search needs no lock.
        const auto found = dicts_.find(std::string(language));
        if (found == dicts_.end() || word.empty())
            return false;
        // A dictionary is not safe to share between threads.
        std::lock_guard guard(lock_);
        // The length is passed because a string_view need not end in a null byte. Enchant returns
        // 0 for a correct word, a positive value for a misspelled one and a negative one on error,
        // so an error counts as not correct.
        return enchant_dict_check(found->second, word.data(), ssize_t(word.size())) == 0;
    }

private:
    EnchantBroker* broker_;
    std::map<std::string, EnchantDict*> dicts_;
    mutable std::mutex lock_;
};

class NoSpelling final : public Spelling {
public:
    bool hasLanguage(std::string_view) const override { return false; }
    bool isCorrect(std::string_view, std::string_view) const override { return false; }
};

} // namespace

const Spelling& desktopSpelling()
{
    // Built on the first call; the language makes that initialisation happen once even when
    // several threads arrive together.
    static const EnchantSpelling spelling;
    return spelling;
}

const Spelling& noSpelling()
{
    static const NoSpelling spelling;
    return spelling;
}

} // namespace qc::speech
