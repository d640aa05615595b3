"""The board of a "rest" trace line, read the way a player reads it: its
colours and the swaps that make a line (a move search of the test's own,
not the game's)."""

ROWS = 8
COLS = 8
COLOUR_GEM = 3  # the special kind of a colour gem in "bonnus"


def colours(types):
    return len({t for row in types for t in row if t >= 0})


def _line_through(types, x, y):
    t = types[x][y]
    if t < 0:
        return False

    def run(dx, dy):
        n = 0
        i, j = x + dx, y + dy
        while 0 <= i < ROWS and 0 <= j < COLS and types[i][j] == t:
            n += 1
            i, j = i + dx, j + dy
        return n
    return run(0, 1) + run(0, -1) + 1 >= 3 or run(1, 0) + run(-1, 0) + 1 >= 3


def moves(types, bonnus):
    """Swaps [(a, b)] of neighbouring cells [x, y] (x the row from the
    bottom) that make a line of three, or fire a colour gem at a coloured
    one."""
    found = []
    grid = [list(row) for row in types]
    for x in range(ROWS):
        for y in range(COLS):
            for dx, dy in ((0, 1), (1, 0)):
                i, j = x + dx, y + dy
                if i >= ROWS or j >= COLS:
                    continue
                colour_a = bonnus[x][y] == COLOUR_GEM
                colour_b = bonnus[i][j] == COLOUR_GEM
                if colour_a or colour_b:
                    if colour_a != colour_b:
                        found.append(((x, y), (i, j)))
                    continue
                grid[x][y], grid[i][j] = grid[i][j], grid[x][y]
                if _line_through(grid, x, y) or _line_through(grid, i, j):
                    found.append(((x, y), (i, j)))
                grid[x][y], grid[i][j] = grid[i][j], grid[x][y]
    return found
