// Editing a file's settings without rewriting the stored values of the
// settings left alone.
#pragma once

#include "codec/Model.h"

namespace zu10 {

// Sets m.KeepStored from the images m holds now and from the settings packed
// as they are now; the images and CutRepeatTimes are left as they were.
// False (and no base) when the settings could not be packed.
bool TakeEditBase(Model& m);

// What a pack leaves under m.KeepStored: the stored image, with the fields
// whose packed value differs from the base's packed value taken from the new
// pack. Called by PackEEprom and PackStore after a whole pack.
void KeepStoredValues(Model& m, EEprom& packed);
void KeepStoredValues(Model& m, Store& packed);

}  // namespace zu10
