// Reading tavlix.ini into MonitorSettings in one pass over the file: each entry's key
// is looked up once in the key table and its value, with the most characters the
// table gives the key, goes to that key's field. The first entry of a key counts; a
// missing key leaves its default. What values mean together (the display lines and
// log files read, the keyword pairs up to a gap) is settled once the file is read.
#include "monitor/settings.h"

#include "core/config_lookup.h"
#include "core/number.h"
#include "monitor/setting_keys.h"

namespace tav {
namespace {

/// How many numbers of a key the settings hold: one for a key without a number.
constexpr int numbers_held(KeyNumbering numbering) {
  switch (numbering) {
    case KeyNumbering::display_line:
      return kMaxDisplayLines;
    case KeyNumbering::log_node:
      return kMaxLogNodes;
    case KeyNumbering::log_pair:
      return kMaxLogKeys;
    case KeyNumbering::none:
      break;
  }
  return 1;
}

/// Whether the room of a value holds every text key's characters in UTF-8.
constexpr bool every_text_fits() {
  for (const SettingKey* key : kSettingKeys) {
    if (key->kind == SettingKind::text && config_text_bytes(key->chars_read) >= kConfigValueRoom) {
      return false;
    }
  }
  return true;
}
static_assert(every_text_fits(), "a text key's value in UTF-8 must fit the room of a value");

/// Stores a value into the field of its key, as the field's type and the key's kind
/// want it: a number in 16 bits (widened where the field is wider), a colour's low
/// byte, a text in code page 437, a path as written.
struct ValueStore {
  std::string_view value;
  const SettingKey& key;

  void operator()(std::int16_t& field) const { field = read_int16(value); }
  void operator()(std::int32_t& field) const { field = read_int16(value); }
  void operator()(std::uint8_t& field) const { field = std::uint8_t(read_int16(value) & 0xFF); }
  template <std::size_t Room>
  void operator()(Text<Room>& field) const {
    take(field.sink());
  }
  void take(TextSink field) const {
    if (key.kind == SettingKind::text) {
      take_config_text(field, value, key.chars_read);
    } else {
      field.assign(value);
    }
  }
};

/// A field of `Owner` and the key that sets it.
template <typename Owner, typename Field>
struct KeyField {
  const SettingKey* key;
  Field Owner::*field;
};

using Settings = MonitorSettings;
using Line = LineLayout;

constexpr KeyField<Settings, std::int32_t> kWideNumbers[] = {
    {&kLinesKey, &Settings::LINES},
    {&kVisibleKey, &Settings::VISIBLE},
    {&kDelayKey, &Settings::DELAY},
    {&kLogSizeKey, &Settings::LOGSIZE},
};
constexpr KeyField<Settings, std::int16_t> kNumbers[] = {
    {&kTimeXKey, &Settings::TIMEX},
    {&kTimeYKey, &Settings::TIMEY},
    {&kStaleKey, &Settings::STALE},
#if __STDC_HOSTED__  // DOS has no watch: TAVLIX.COM keeps WATCH's default
    {&kWatchKey, &Settings::WATCH},
#endif
};
constexpr KeyField<Settings, std::uint8_t> kColours[] = {{&kTimeColorKey, &Settings::TIMECOLOR}};
constexpr KeyField<Settings, Text<40>> kNames[] = {
    {&kHideUserKey, &Settings::HIDEUSER},
    {&kHideNameKey, &Settings::HIDENAME},
};
constexpr KeyField<Settings, NodeActivity> kTexts[] = {
    {&kHideActiKey, &Settings::HIDEACTI},
    {&kLogNameKey, &Settings::LOGNAME},
    {&kLogDefaultKey, &Settings::LOGDEFAULT},
};
constexpr KeyField<Settings, std::array<NodeActivity, kMaxLogKeys>> kPairs[] = {
    {&kLogKeyKey, &Settings::LOGKEY},
    {&kLogMsgKey, &Settings::LOGMSG},
};
constexpr KeyField<Line, std::int16_t> kLineNumbers[] = {
    {&kNodeXKey, &Line::NODEX}, {&kNodeYKey, &Line::NODEY},           {&kNameXKey, &Line::NAMEX},
    {&kNameYKey, &Line::NAMEY}, {&kNameLengthKey, &Line::NAMELENGTH}, {&kActiXKey, &Line::ACTIX},
    {&kActiYKey, &Line::ACTIY}, {&kActiLengthKey, &Line::ACTILENGTH},
};
constexpr KeyField<Line, std::uint8_t> kLineColours[] = {
    {&kNodeColorKey, &Line::NODECOLOR},
    {&kNameColorKey, &Line::NAMECOLOR},
    {&kActiColorKey, &Line::ACTICOLOR},
};

/// Stores the value into the field of `owner` that its key sets, if `fields` holds
/// that key; false when they do not.
template <typename Owner, typename Field, std::size_t Count>
bool store_in(const KeyField<Owner, Field> (&fields)[Count], Owner& owner, const ValueStore& set) {
  for (const KeyField<Owner, Field>& field : fields) {
    if (field.key == &set.key) {
      set(owner.*field.field);
      return true;
    }
  }
  return false;
}

/// As store_in, into the row `i` of a table.
template <typename Owner, typename Table, std::size_t Count>
bool store_in_row(const KeyField<Owner, Table> (&fields)[Count], Owner& owner, std::size_t i,
                  const ValueStore& set) {
  for (const KeyField<Owner, Table>& field : fields) {
    if (field.key == &set.key) {
      set((owner.*field.field)[i]);
      return true;
    }
  }
  return false;
}

/// Stores the value into the field of `settings` that its key with number `n`
/// (within the tables) sets.
void store(Settings& settings, int n, const ValueStore& set) {
  const std::size_t i = std::size_t(n > 0 ? n - 1 : 0);
  if (set.key.numbering == KeyNumbering::display_line) {
    Line& line = settings.layout[i];
    if (!store_in(kLineNumbers, line, set)) {
      store_in(kLineColours, line, set);
    }
  } else if (&set.key == &kLogFileKey) {
    set(settings.LOGFILE[i]);
  } else if (!store_in_row(kPairs, settings, i, set) && !store_in(kWideNumbers, settings, set) &&
             !store_in(kNumbers, settings, set) && !store_in(kColours, settings, set) &&
             !store_in(kNames, settings, set)) {
    store_in(kTexts, settings, set);
  }
}

/// Takes the file's entries into the settings, each key's first one.
class SettingsEntries final : public ConfigEntries {
 public:
  explicit SettingsEntries(MonitorSettings& settings) : settings_(settings) {}

  bool wants(std::string_view name, std::size_t& max_length) override {
    int n = 0;
    const int index = find_setting_key(name, n);
    if (index < 0) {
      return false;
    }
    const SettingKey& key = *kSettingKeys[index];
    if (n > numbers_held(key.numbering) || given(index, n)) {
      return false;
    }
    marks_[index] |= mark(n);
    index_ = index;
    n_ = n;
    max_length = key.kind == SettingKind::text ? config_text_bytes(key.chars_read)
                                               : std::size_t(key.chars_read);
    return true;
  }

  bool take(std::string_view value) override {
    store(settings_, n_, ValueStore{value, *kSettingKeys[index_]});
    return true;
  }

  /// Whether the file gave the key at `index` of kSettingKeys with number `n`.
  bool given(int index, int n = 0) const { return (marks_[index] & mark(n)) != 0; }

 private:
  /// A key's mark for number `n`: one bit for each number the settings hold.
  static std::uint32_t mark(int n) { return std::uint32_t(1) << (n > 0 ? n - 1 : 0); }
  static_assert(kMaxDisplayLines <= 32 && kMaxLogNodes <= 32 && kMaxLogKeys <= 32);

  MonitorSettings& settings_;
  int index_ = 0;
  int n_ = 0;
  std::uint32_t marks_[std::size(kSettingKeys)] = {};
};

/// A field length the field text has room for: above the room acts as the room, a
/// negative value as "leave the text as it is".
std::int16_t usable_field_length(std::int16_t length) {
  if (length > kMaxFieldLength) {
    return kMaxFieldLength;
  }
  return length < 0 ? std::int16_t(-1) : length;
}

/// Keyword pairs up to the first gap: a keyword without its message is not counted.
int log_key_pairs(const SettingsEntries& entries) {
  int pairs = 0;
  const int keys = setting_key_index(kLogKeyKey);
  const int messages = setting_key_index(kLogMsgKey);
  while (pairs < kMaxLogKeys && entries.given(keys, pairs + 1) &&
         entries.given(messages, pairs + 1)) {
    ++pairs;
  }
  return pairs;
}

}  // namespace

MonitorSettings read_settings(Host& host) {
  return read_settings(host, host.values());
}

MonitorSettings read_settings(ConfigLookup& config, const HostValues& values, LayoutsRead layouts) {
  MonitorSettings settings;
  settings.LINES = values.node_count;
  settings.VISIBLE = values.node_count;
  settings.LOGDEFAULT.assign(kNoActivityInfo);
  for (int n = 1; n <= kMaxDisplayLines; ++n) {
    LineLayout& line = settings.layout[n - 1];
    line.NODEY = line.NAMEY = line.ACTIY = std::int16_t(n);
  }

  SettingsEntries entries(settings);
  PathText path;
  if (settings_file_path(path, values.config_dir.view())) {
    config.host_config_entries(path.c_str(), entries);
  }

  if (settings.VISIBLE > kMaxDisplayLines) {
    settings.VISIBLE = kMaxDisplayLines;
  }
  // Only the display lines the monitor shows take their keys (every line for the
  // check), and only the nodes it scrolls through, as far as the table goes, their
  // log files.
  const int layout_lines = layouts == LayoutsRead::every_line ? kMaxDisplayLines : settings.VISIBLE;
  for (int n = 1; n <= kMaxDisplayLines; ++n) {
    LineLayout& line = settings.layout[n - 1];
    if (n > layout_lines) {
      line = LineLayout{};
    }
    line.NAMELENGTH = usable_field_length(line.NAMELENGTH);
    line.ACTILENGTH = usable_field_length(line.ACTILENGTH);
  }
  for (int n = settings.LINES < 0 ? 0 : settings.LINES; n < kMaxLogNodes; ++n) {
    settings.LOGFILE[std::size_t(n)].clear();
  }
  if (settings.LOGSIZE == 0) {
    settings.LOGSIZE = 1000;
  }
  if (settings.STALE < 0) {
    settings.STALE = 0;
  }
  settings.log_key_count = log_key_pairs(entries);
  return settings;
}

}  // namespace tav
