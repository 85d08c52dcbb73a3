#include "core/cp437_ascii.h"

#include "core/cp437.h"

namespace tav {
namespace {

constexpr char kUnknown = '?';

/// Bytes 0x80 to 0xFF, eight a row.
constexpr char kUpperHalf[129] =
    "Cueaaaac"   // 80 Ç ü é â ä à å ç
    "eeeiiiAA"   // 88 ê ë è ï î ì Ä Å
    "EaAooouu"   // 90 É æ Æ ô ö ò û ù
    "yOUc???f"   // 98 ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao"   // A0 á í ó ú ñ Ñ ª º
    "????\?!??"  // A8 ¿ ⌐ ¬ ½ ¼ ¡ « » (one \? so that no trigraph is read)
    "###|++++"   // B0 ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    "++|+++++"   // B8 ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-+++"   // C0 └ ┴ ┬ ├ ─ ┼ ╞ ╟
    "+++++=++"   // C8 ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "++++++++"   // D0 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    "+++#_||-"   // D8 ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "?s????u?"   // E0 α ß Γ π Σ σ µ τ
    "????????"   // E8 Φ Θ Ω δ ∞ φ ε ∩
    "????????"   // F0 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    "?..?n2# ";  // F8 ° ∙ · √ ⁿ ² ■ no-break space

}  // namespace

char cp437_to_ascii(unsigned char byte) {
  if (byte >= 0x80) {
    return kUpperHalf[byte - 0x80];
  }
  if (byte == 0) {
    return ' ';
  }
  return is_control_byte(byte) ? kUnknown : static_cast<char>(byte);
}

}  // namespace tav
