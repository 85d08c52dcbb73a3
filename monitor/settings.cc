// Reading tavlix.ini into MonitorSettings in one pass over the file: each entry's key
// is looked up once in the key table and its value, with the most characters the
// table gives the key, goes to that key's field. The first entry of a key counts; a
// missing key leaves its default. What values mean together (the display lines and
// log files read, the keyword pairs up to a gap) is settled once the file is read.
#include "monitor/settings.h"

#include <array>
#include <cstddef>
#include <iterator>  // std::size
#include <type_traits>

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

/// How a field of the settings holds its value, told by its type.
enum class FieldType : std::uint8_t { number, wide_number, colour, name, text, path };

template <typename Field>
constexpr FieldType field_type() {
  if constexpr (std::is_same_v<Field, std::int16_t>) {
    return FieldType::number;
  } else if constexpr (std::is_same_v<Field, std::int32_t>) {
    return FieldType::wide_number;
  } else if constexpr (std::is_same_v<Field, std::uint8_t>) {
    return FieldType::colour;
  } else if constexpr (std::is_same_v<Field, Text<40>>) {
    return FieldType::name;
  } else if constexpr (std::is_same_v<Field, NodeActivity>) {
    return FieldType::text;
  } else {
    static_assert(std::is_same_v<Field, Text<256>>, "a field of a type no key sets");
    return FieldType::path;
  }
}

/// The type of a field, or of each row of a table of fields.
template <typename Owner, typename Field>
constexpr FieldType type_of(Field Owner::*) {
  return field_type<Field>();
}
template <typename Row, std::size_t Rows>
constexpr FieldType type_of(std::array<Row, Rows> MonitorSettings::*) {
  return field_type<Row>();
}

/// Where the value of a key goes: the offset of its field in MonitorSettings (for a
/// numbered key, number 1's) and the field's type. A table of places rather than code
/// for each key keeps this small in TAVLIX.COM.
struct FieldPlace {
  SettingId id;
  FieldType type;
  std::uint16_t offset;
};

static_assert(std::is_standard_layout_v<MonitorSettings>, "fields found by their offsets");
static_assert(sizeof(MonitorSettings) <= 0xFFFF, "each offset held in 16 bits");

/// The place of the field `member` of MonitorSettings (TAV_PLACE), or of the first
/// display line's LineLayout (TAV_LINE_PLACE).
#define TAV_PLACE(id, member)                            \
  FieldPlace {                                           \
    SettingId::id, type_of(&MonitorSettings::member),    \
        std::uint16_t(offsetof(MonitorSettings, member)) \
  }
#define TAV_LINE_PLACE(id, member)                                                      \
  FieldPlace {                                                                          \
    SettingId::id, type_of(&LineLayout::member),                                        \
        std::uint16_t(offsetof(MonitorSettings, layout) + offsetof(LineLayout, member)) \
  }

/// The place of each key, in the order of SettingId.
constexpr FieldPlace kFieldPlaces[] = {
    TAV_PLACE(lines, LINES),
    TAV_PLACE(visible, VISIBLE),
    TAV_PLACE(delay, DELAY),
    TAV_PLACE(time_x, TIMEX),
    TAV_PLACE(time_y, TIMEY),
    TAV_PLACE(time_colour, TIMECOLOR),
    TAV_PLACE(hide_user, HIDEUSER),
    TAV_PLACE(hide_name, HIDENAME),
    TAV_PLACE(hide_acti, HIDEACTI),
    TAV_PLACE(log_name, LOGNAME),
    TAV_PLACE(log_file, LOGFILE),
    TAV_PLACE(log_size, LOGSIZE),
    TAV_PLACE(log_default, LOGDEFAULT),
    TAV_PLACE(log_key, LOGKEY),
    TAV_PLACE(log_msg, LOGMSG),
    TAV_PLACE(stale, STALE),
    TAV_PLACE(watch, WATCH),
    TAV_LINE_PLACE(node_x, NODEX),
    TAV_LINE_PLACE(node_y, NODEY),
    TAV_LINE_PLACE(node_colour, NODECOLOR),
    TAV_LINE_PLACE(name_x, NAMEX),
    TAV_LINE_PLACE(name_y, NAMEY),
    TAV_LINE_PLACE(name_colour, NAMECOLOR),
    TAV_LINE_PLACE(name_length, NAMELENGTH),
    TAV_LINE_PLACE(acti_x, ACTIX),
    TAV_LINE_PLACE(acti_y, ACTIY),
    TAV_LINE_PLACE(acti_colour, ACTICOLOR),
    TAV_LINE_PLACE(acti_length, ACTILENGTH),
};

#undef TAV_PLACE
#undef TAV_LINE_PLACE

/// Whether kFieldPlaces holds a place for each key, in the order of SettingId.
constexpr bool places_in_order() {
  for (std::size_t i = 0; i < std::size(kFieldPlaces); ++i) {
    if (kFieldPlaces[i].id != SettingId(i)) {
      return false;
    }
  }
  return std::size(kFieldPlaces) == std::size_t(SettingId::count);
}
static_assert(places_in_order(), "a place for each key, in the order of SettingId");

/// The distance from one number's field of a numbered key to the next one's.
std::size_t number_distance(const SettingKey& key, FieldType type) {
  if (key.numbering == KeyNumbering::display_line) {
    return sizeof(LineLayout);
  }
  return type == FieldType::path ? sizeof(Text<256>) : sizeof(NodeActivity);
}

/// Stores the value into the field of `settings` that its key with number `n` (within
/// the tables) sets.
void store(MonitorSettings& settings, int n, const ValueStore& set) {
  if (!__STDC_HOSTED__ && set.key.id == SettingId::watch) {
    return;  // DOS has no watch: TAVLIX.COM keeps WATCH's default
  }
  const FieldPlace& place = kFieldPlaces[std::size_t(set.key.id)];
  std::size_t offset = place.offset;
  if (n > 0) {
    offset += std::size_t(n - 1) * number_distance(set.key, place.type);
  }
  char* const field = reinterpret_cast<char*>(&settings) + offset;
  switch (place.type) {
    case FieldType::number:
      return set(*reinterpret_cast<std::int16_t*>(field));
    case FieldType::wide_number:
      return set(*reinterpret_cast<std::int32_t*>(field));
    case FieldType::colour:
      return set(*reinterpret_cast<std::uint8_t*>(field));
    case FieldType::name:
      return set(*reinterpret_cast<Text<40>*>(field));
    case FieldType::text:
      return set(*reinterpret_cast<NodeActivity*>(field));
    case FieldType::path:
      return set(*reinterpret_cast<Text<256>*>(field));
  }
}

/// Takes the file's entries into the settings, each key's first one.
class SettingsEntries final : public ConfigEntries {
 public:
  explicit SettingsEntries(MonitorSettings& settings) : settings_(settings) {}

  bool wants(std::string_view name, std::size_t& max_length) override {
    int n = 0;
    const SettingKey* key = find_setting_key(name, n);
    if (key == nullptr || n > numbers_held(key->numbering) || given(*key, n)) {
      return false;
    }
    marks_[std::size_t(key->id)] |= mark(n);
    key_ = key;
    n_ = n;
    max_length = key->kind == SettingKind::text ? config_text_bytes(key->chars_read)
                                                : std::size_t(key->chars_read);
    return true;
  }

  bool take(std::string_view value) override {
    store(settings_, n_, ValueStore{value, *key_});
    return true;
  }

  /// Whether the file gave `key` with number `n`.
  bool given(const SettingKey& key, int n = 0) const {
    return (marks_[std::size_t(key.id)] & mark(n)) != 0;
  }

 private:
  /// A key's mark for number `n`: one bit for each number the settings hold.
  static std::uint32_t mark(int n) { return std::uint32_t(1) << (n > 0 ? n - 1 : 0); }
  static_assert(kMaxDisplayLines <= 32 && kMaxLogNodes <= 32 && kMaxLogKeys <= 32);

  MonitorSettings& settings_;
  const SettingKey* key_ = nullptr;
  int n_ = 0;
  std::uint32_t marks_[std::size_t(SettingId::count)] = {};
};

/// Keyword pairs up to the first gap: a keyword without its message is not counted.
int log_key_pairs(const SettingsEntries& entries) {
  int pairs = 0;
  while (pairs < kMaxLogKeys && entries.given(kLogKeyKey, pairs + 1) &&
         entries.given(kLogMsgKey, pairs + 1)) {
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
