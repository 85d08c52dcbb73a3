/*
 * Fills or trims a field text in place, padding before cutting.
 */
#include "monitor/field_length.h"

namespace tav {

void fit_to_length(FieldText& text, int length) {
  if (fits_to_length(length)) {
    text.pad_to(std::size_t(length));
    text.cut_to(std::size_t(length));
  }
}

}  // namespace tav
