#pragma once
// The progress store held in memory only: for tests, fakes, and as the read side of SqlitePrefs.

#include <functional>
#include <map>

#include "platform/prefs/prefs.hpp"

namespace zb {

class MemoryPrefs : public Prefs {
  public:
    int getInt(std::string_view key, int fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void save() override {}
    std::optional<PrefValue> find(std::string_view key) const override;
    std::vector<std::string> keys() const override;

    void set(std::string_view key, PrefValue value);      // any type at once
    const PrefValue* lookup(std::string_view key) const;  // nullptr when absent; no copy

  private:
    std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace zb
