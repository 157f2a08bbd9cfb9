// A folder outside the order.
#pragma once
