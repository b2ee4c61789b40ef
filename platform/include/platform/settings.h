#pragma once
// The per-user settings store: text values addressed by application, section
// and value name, kept in the registry's current-user root under the key
// "Software\Settings\<application>\<section>".
//
// The application and section names must not be empty (Error otherwise).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry.h"

namespace platform::settings {

constexpr registry::Root kRoot = registry::Root::CurrentUser;

// The registry key of one section, for callers that read or change several
// values in one registry::update.
std::string key_path(std::string_view application, std::string_view section);

// The stored text, or `default_value` when it is missing.
std::string get(std::string_view application, std::string_view section, std::string_view name,
                std::string_view default_value = {});
void save(std::string_view application, std::string_view section, std::string_view name,
          std::string_view value);
// Several values in one write.
void save_all(std::string_view application, std::string_view section,
              const std::vector<std::pair<std::string, std::string>>& values);
// Each returns false when there was nothing to delete.
bool remove(std::string_view application, std::string_view section, std::string_view name);
bool remove_section(std::string_view application, std::string_view section);
bool remove_application(std::string_view application);

}  // namespace platform::settings
