select *
from WZXFILE
where FF_ID=:FF_ID and X='12:30'
ORDER BY 2;
