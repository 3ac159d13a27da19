/*
 * Keeps a running total of decode work and ends the decode by exception.
 */
#include "engine/picture/DecodeBudget.h"

namespace orvanel {

void DecodeBudget::Spend(std::uint64_t units)
{
    CheckStop();
    // Subtracting cannot wrap, since spent_ never passes WorkLimit; adding huge units could.
    if (units > WorkLimit - spent_)
        throw PictureError("The picture takes too much work to decode");
    spent_ += units;
}

void DecodeBudget::CheckStop() const
{
    if (stop_.stop_requested())
        throw DecodeStopped("The decode was stopped");
}

}  // namespace orvanel
