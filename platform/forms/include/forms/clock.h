#pragma once
// The clock: seconds since local midnight with a fraction; it starts again at 0 at midnight.
namespace forms {

double SecondsSinceMidnight();

}  // namespace forms
