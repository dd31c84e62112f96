select a -- :NOTE
/* :B */ from T;  -- end
