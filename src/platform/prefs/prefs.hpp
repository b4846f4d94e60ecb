#pragma once
// The progress store: every saved fact of the game, as typed values under case-sensitive keys.
// Readers name their default where they read; writers write at once, and the store makes each
// write durable by itself. Writes that must land together go in a PrefsTransaction.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

enum class PrefType { Int, Float, String };

struct PrefValue {
    PrefType type;
    int i = 0;
    float f = 0;
    std::string s;
};

// Reads come from memory; a read of an absent key, or of a key holding another type, gets the
// fallback. Writing a key with another type replaces it.
class Prefs {
  public:
    virtual ~Prefs() = default;
    virtual int getInt(std::string_view key, int fallback = 0) const = 0;
    virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void save() = 0;  // force a durable sync of everything written so far
    virtual std::optional<PrefValue> find(std::string_view key) const = 0;
    virtual std::vector<std::string> keys() const = 0;  // sorted bytewise

  protected:
    friend class PrefsTransaction;
    // Writes between begin and end reach storage together; a store kept only in memory has
    // nothing to do.
    virtual void beginTransaction() {}
    virtual void endTransaction() {}
};

// Several writes that belong together (the coins and what they bought, a payout and the level it
// unlocks) reach storage as one: a crash at any moment leaves all of them or none. Writes made
// while it lives are visible to reads at once, and are stored when it ends; there is no rollback.
// A transaction opened inside another joins it, and everything is stored when the outermost one
// ends. Keep one within a single call (a button, a start step): it must not span frames.
class PrefsTransaction {
  public:
    explicit PrefsTransaction(Prefs& prefs) : prefs_(prefs) { prefs_.beginTransaction(); }
    ~PrefsTransaction() { prefs_.endTransaction(); }
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

  private:
    Prefs& prefs_;
};

// a + b clamped to the int range, so a coin balance can never overflow.
int saturatingAdd(int a, int b);

}  // namespace zb
