/*
 * Makes cells through the autoreleasing factory, without an index until setIdx().
 */
#include "engine/ui/TableViewCell.h"

namespace engine {

TableViewCell* TableViewCell::create() {
    return createAutoreleased<TableViewCell>();
}

} // namespace engine
