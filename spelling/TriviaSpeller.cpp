/*
 * Spell checks words through Enchant, which is opened with dlopen on the first use and whose
 * functions are bound once into a table that is either complete or empty. Each language gets one
 * TqmDictionary that owns its own broker and dictionary. It is kept in a map of weak pointers
 * under a mutex, so every TqmSpeller of that language shares it until the last one goes. A
 * TqmSpeller puts its own ignored words in front of the dictionary, and Misspelled checks each
 * distinct word of a text once, converting words that are not ASCII to UTF-8 first.
 */
#include "TriviaSpeller.h"

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

#include <enchant.h>

namespace {

// Enchant is opened by the first spell check rather than linked: a linked
// library is loaded before the program starts, so it delayed every first
// window, though the fields are checked only once the window shows. Where it
// cannot be opened, there is no broker, as where no dictionary is installed.
struct TEnchantCalls {
    // Each pointer takes the type of Enchant's own declaration, so a call through it is checked
    // against the header. LoadEnchant leaves either all of them set or none, which is why
    // NewBroker tests BrokerInit alone.
    decltype(&enchant_broker_init) BrokerInit = nullptr;
    decltype(&enchant_broker_free) BrokerFree = nullptr;
    decltype(&enchant_broker_list_dicts) ListDicts = nullptr;
    decltype(&enchant_broker_request_dict) RequestDict = nullptr;
    decltype(&enchant_broker_free_dict) FreeDict = nullptr;
    decltype(&enchant_dict_check) Check = nullptr;
    decltype(&enchant_dict_suggest) Suggest = nullptr;
    decltype(&enchant_dict_free_string_list) FreeStringList = nullptr;
    decltype(&enchant_dict_add) Add = nullptr;
};

template <typename TFunction>
bool Bind(void* library, const char* name, TFunction& function)
{
    function = reinterpret_cast<TFunction>(dlsym(library, name));
    return function != nullptr;
}

TEnchantCalls LoadEnchant()
{
    TEnchantCalls calls;
    // RTLD_NOW resolves every symbol when the library opens, so a broken install fails here and
    // not inside a later call. The handle is not closed, as the pointers bound below point into
    // it.
    void* library = dlopen(TRIVIA_ENCHANT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return calls;
    // The && chain stops at the first symbol not found and leaves the later fields null; the
    // return below then drops the partly bound table.
    const bool bound = Bind(library, "enchant_broker_init", calls.BrokerInit) &&
                       Bind(library, "enchant_broker_free", calls.BrokerFree) &&
                       Bind(library, "enchant_broker_list_dicts", calls.ListDicts) &&
                       Bind(library, "enchant_broker_request_dict", calls.RequestDict) &&
                       Bind(library, "enchant_broker_free_dict", calls.FreeDict) &&
                       Bind(library, "enchant_dict_check", calls.Check) &&
                       Bind(library, "enchant_dict_suggest", calls.Suggest) &&
                       Bind(library, "enchant_dict_free_string_list", calls.FreeStringList) &&
                       Bind(library, "enchant_dict_add", calls.Add);
    return bound ? calls : TEnchantCalls{};
}

const TEnchantCalls& Enchant()
{
    // A function-local static is initialised once, on the first call from any thread. A failed
    // load is kept too, so the library is not tried again in this run.
    static const TEnchantCalls calls = LoadEnchant();
    return calls;
}

// A broker, or none when Enchant could not be opened.
EnchantBroker* NewBroker()
{
    return Enchant().BrokerInit ? Enchant().BrokerInit() : nullptr;
}

}  // namespace

// One language's Enchant dictionary with a broker of its own. Enchant is not
// safe to call from two threads at once, so every call holds the mutex. A
// look-up costs Enchant some microseconds (it also reads the personal word
// list anew), so each word's answer is kept: a set's next check after an edit
// asks the dictionary only for words it has not seen.
class TqmDictionary {
public:
    // Takes ownership of both: the destructor frees the dictionary first, then the broker it came
    // from.
    TqmDictionary(EnchantBroker* broker, EnchantDict* dict, std::string language)
        : broker_(broker), dict_(dict), language_(std::move(language))
    {}
    ~TqmDictionary()
    {
        Enchant().FreeDict(broker_, dict_);
        Enchant().BrokerFree(broker_);
    }
    TqmDictionary(const TqmDictionary&) = delete;
    TqmDictionary& operator=(const TqmDictionary&) = delete;

    const std::string& Language() const { return language_; }

    bool Check(std::string_view word)
    {
        const std::lock_guard lock(mutex_);
        // The transparent hash and std::equal_to<> let the cache be searched with the string_view,
        // without building a string for each look-up.
        const auto known = known_.find(word);
        if (known != known_.end())
            return known->second;
        // Enchant answers 0 for a known word; any other answer, an error included, is cached as
        // misspelled.
        const bool correct = Enchant().Check(dict_, word.data(), static_cast<ssize_t>(word.size())) == 0;
        known_.emplace(std::string(word), correct);
        return correct;
    }

    std::vector<std::string> Suggest(std::string_view word, std::size_t most)
    {
        const std::lock_guard lock(mutex_);
        std::size_t count = 0;
        // Enchant sets count to the number of suggestions and only the first most of them are
        // copied, but the whole list is freed.
        char** found = Enchant().Suggest(dict_, word.data(), static_cast<ssize_t>(word.size()), &count);
        std::vector<std::string> suggestions;
        for (std::size_t i = 0; i < count && suggestions.size() < most; ++i)
            suggestions.emplace_back(found[i]);
        if (found)
            Enchant().FreeStringList(dict_, found);
        return suggestions;
    }

    void AddToPersonal(std::string_view word)
    {
        const std::lock_guard lock(mutex_);
        Enchant().Add(dict_, word.data(), static_cast<ssize_t>(word.size()));
        // insert_or_assign, not emplace, so a false already cached for the word turns true and the
        // word stops being reported.
        known_.insert_or_assign(std::string(word), true);
    }

private:
    struct TqmHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    EnchantBroker* broker_;
    EnchantDict* dict_;
    std::string language_;
    std::mutex mutex_;
    std::unordered_map<std::string, bool, TqmHash, std::equal_to<>> known_;
};

namespace {

// The dictionaries open in the program, one per language, while a speller uses it.
std::mutex openMutex;
// Weak pointers let a dictionary go, with its broker, once its last speller is gone; its entry
// stays, expired, until Open asks for that language again.
std::map<std::string, std::weak_ptr<TqmDictionary>>& OpenDictionaries()
{
    static std::map<std::string, std::weak_ptr<TqmDictionary>> open;
    return open;
}

std::shared_ptr<TqmDictionary> RequestDictionary(const std::string& language)
{
    // Each dictionary has a broker of its own, which it frees with itself; until a TqmDictionary
    // owns it, a failed request must free it here.
    EnchantBroker* broker = NewBroker();
    if (!broker)
        return nullptr;
    EnchantDict* dict = Enchant().RequestDict(broker, language.c_str());
    if (!dict) {
        Enchant().BrokerFree(broker);
        return nullptr;
    }
    return std::make_shared<TqmDictionary>(broker, dict, language);
}

// Callback for enchant_broker_list_dicts: only the language tag is kept, appended to the vector
// passed as data.
void AddLanguage(const char* tag, const char*, const char*, const char*, void* data)
{
    auto& languages = *static_cast<std::vector<std::string>*>(data);
    languages.emplace_back(tag);
}

}  // namespace

std::vector<std::string> TqmSpeller::Languages()
{
    std::vector<std::string> languages;
    EnchantBroker* broker = NewBroker();
    if (!broker)
        return languages;
    Enchant().ListDicts(broker, AddLanguage, &languages);
    Enchant().BrokerFree(broker);
    // Several providers can offer the same tag, so the list is sorted and its repeats are dropped;
    // a missing library gives an empty list.
    std::sort(languages.begin(), languages.end());
    languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
    return languages;
}

std::optional<TqmSpeller> TqmSpeller::Open(const std::string& language)
{
    if (language.empty())
        return std::nullopt;
    const std::lock_guard lock(openMutex);
    // operator[] makes an empty slot for a language not seen before, and an empty or expired slot
    // locks to null. The mutex is held through the request, so two threads that open one language
    // end with one dictionary.
    std::weak_ptr<TqmDictionary>& slot = OpenDictionaries()[language];
    std::shared_ptr<TqmDictionary> dictionary = slot.lock();
    if (!dictionary) {
        dictionary = RequestDictionary(language);
        // A failed request leaves the slot empty, so the next Open of the language asks Enchant
        // again.
        if (!dictionary)
            return std::nullopt;
        slot = dictionary;
    }
    return TqmSpeller(std::move(dictionary));
}

const std::string& TqmSpeller::Language() const
{
    return dictionary_->Language();
}

bool TqmSpeller::Check(std::string_view word) const
{
    // Ignored words are looked up first, so they never reach Enchant or its cache; the set's
    // std::less<> lets it take the string_view as it is.
    return ignored_.contains(word) || dictionary_->Check(word);
}

std::vector<std::string> TqmSpeller::Suggest(std::string_view word, std::size_t most) const
{
    return dictionary_->Suggest(word, most);
}

void TqmSpeller::AddToPersonal(std::string_view word)
{
    dictionary_->AddToPersonal(word);
}

void TqmSpeller::Ignore(std::string_view word)
{
    ignored_.emplace(word);
}

std::vector<TqmSpellWord> TqmSpeller::Misspelled(std::string_view text, TTextEncoding encoding) const
{
    std::vector<TqmSpellWord> wrong;
    // Views into text of the words already checked, so a word that comes again is neither checked
    // nor reported twice.
    std::vector<std::string_view> seen;
    for (const TqmSpellWord& word : SpellWords(text, encoding)) {
        const std::string_view bytes = word.Of(text);
        if (std::find(seen.begin(), seen.end(), bytes) != seen.end())
            continue;
        seen.push_back(bytes);
        // A byte whose top bit is clear is ASCII. A word made only of such bytes is checked as it
        // stands; any other goes through SpellWordUtf8 first.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
        if (!(ascii ? Check(bytes) : Check(SpellWordUtf8(bytes, encoding))))
            wrong.push_back(word);
    }
    return wrong;
}

std::vector<std::string> TqmSpeller::MisspelledIn(const TqmTriviaQuestion& question, TTextEncoding encoding,
                                                  bool otherAnswers) const
{
    std::vector<std::string> words;
    for (const std::string_view text : SpelledTexts(question, otherAnswers)) {
        // Words are kept by their bytes, once across all texts, in the order they first come; a
        // word wrong in both the question and an answer appears once.
        for (const TqmSpellWord& word : Misspelled(text, encoding)) {
            std::string bytes(word.Of(text));
            if (std::find(words.begin(), words.end(), bytes) == words.end())
                words.push_back(std::move(bytes));
        }
    }
    return words;
}
