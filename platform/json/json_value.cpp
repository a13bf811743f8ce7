/*
 * Gives the value its currency reading through doubleToCurrency, so only a Double converts, and
 * instantiates the value for UTF-16 and UTF-8.
 */
#include "platform/json/json_value.h"

#include "platform/currency.h"

namespace tarvo {

template <typename Unit>
std::int64_t BasicValue<Unit>::AsCurrency() const {
    return doubleToCurrency(AsDouble());
}

template class BasicValue<char16_t>;
template class BasicValue<char8_t>;

}  // namespace tarvo
