alter table sc_di
drop constraint integ_56,
drop constraint integ_57;

UPDATE RDB$RELATION_FIELDS 
SET RDB$NULL_FLAG=1
WHERE
  (RDB$FIELD_NAME='SC_RO_ID' OR RDB$FIELD_NAME='DI_ID') and
  RDB$RELATION_NAME='SC_DI';

alter table sc_di
add constraint sc_di_unique_key unique (sc_ro_id, di_id),
ADD FOREIGN KEY (SC_RO_ID) REFERENCES SC_RO (ID) ON DELETE CASCADE,
ADD FOREIGN KEY (DI_ID) REFERENCES DEF_INDS (ID) ON DELETE CASCADE;

alter table sc_ro
drop constraint integ_54,
drop constraint integ_55;

UPDATE RDB$RELATION_FIELDS 
SET RDB$NULL_FLAG=1
WHERE
  (RDB$FIELD_NAME='SUBC_ID' OR RDB$FIELD_NAME='RO_ID') and
  RDB$RELATION_NAME='SC_RO';

alter table sc_ro
add constraint sc_ro_unique_key unique (subc_id, ro_id),
ADD FOREIGN KEY (SUBC_ID) REFERENCES SUBCNTRS (ID) ON DELETE CASCADE,
ADD FOREIGN KEY (RO_ID) REFERENCES RES_OBJS (ID) ON DELETE CASCADE;

create table patterns (
  name varchar(30) not null,
  document blob not null,
  typ integer default 0 not null,
  unique (name,typ)
);

create table r_params (
  id int not null primary key,
  name varchar(50) not null,
  min_value varchar(12),
  max_value varchar(12),
  doc int references docs(id) on delete set null,
  dimension varchar(30),
  description blob sub_type text,
  measure blob sub_type text
);

create table rooms (
  id int not null primary key,
  name varchar(50) not null unique,
  square int,
  cntrl_meas blob sub_type text,
  note blob sub_type text
);

create table rooms_params (
  room_id int not null references rooms(id) on delete cascade,
  param_id int not null references r_params(id) on delete cascade,
  primary key (room_id, param_id)
);

create table r_meas (
  room int not null references rooms(id) on delete cascade,
  param int not null references r_params(id) on delete cascade,
  date_ timestamp,
  res varchar(12),
  empl int references employs(id) on delete set null,
  note blob sub_type text
);

create generator rooms_id;

create generator r_params_id;

CREATE TRIGGER rooms_ID_T FOR rooms
ACTIVE BEFORE INSERT POSITION 0
as
begin
  new.ID = gen_id(rooms_id, 1);
end

CREATE TRIGGER r_params_ID_T FOR r_params
ACTIVE BEFORE INSERT POSITION 0
as
begin
  new.ID = gen_id(r_params_id, 1);
end

alter table studies
alter course type varchar(60),
add certif_num varchar(10);

UPDATE RDB$RELATION_FIELDS 
SET RDB$NULL_FLAG=1
WHERE
  RDB$FIELD_NAME='NAME' and
  RDB$RELATION_NAME='DEF_INDS';

alter table def_inds 
add constraint unique_diname unique (name),
add vfrom varchar(12),
add vto varchar(12),
add dimension varchar(30);

UPDATE RDB$RELATION_FIELDS 
SET RDB$NULL_FLAG=1
WHERE
  RDB$FIELD_NAME='NAME' and
  RDB$RELATION_NAME='METHODS';

update di_m set m_id=(select min(id) from methods m1 where m1.name=(select name from methods m2 where m2.id=di_m.m_id));

delete from methods where not (id in (select m_id from di_m));

commit;

alter table methods
alter name type varchar(90),
add constraint unique_mname unique (name);

alter table audits
alter theme type varchar(70);

create table Options (
  VarName varchar(50) not null unique,
  Value_ blob sub_type text
);

alter table mat_cons
alter mat_count type double precision;

create table revisions (
  date_ timestamp,
  doc_id int not null references docs(id) on delete cascade,
  result blob sub_type text
);

alter table emp_work
add date_ timestamp;

alter table sc_orders
add note blob sub_type text;

alter table corrects
add investig blob sub_type text,
add cor_action int references corrects(id) on delete cascade,
add cor_done smallint default 0 not null check (cor_done in (0,1)),
add invest1 blob sub_type text,
add invest2 blob sub_type text,
add invest3 blob sub_type text,
add handled smallint,
add claim int references claims(id) on delete cascade,
add reglist int references a_lists(id) on delete cascade;

commit;

update corrects
set
  investig=measures,
  measures=null;

alter table docs
alter filename type varchar(255),
add destr_num varchar(10),
add destr_date timestamp,
alter document position 20,
alter filename position 19;

alter table equipment
add site varchar(50),
add response int references employs(id) on delete set null,
add history blob sub_type text;

alter table claims
add invest_res blob sub_type text,
add invest1 blob sub_type text,
add invest2 blob sub_type text,
add invest3 blob sub_type text;

create table PrintForms (
  BlockId int not null primary key,
  fr3 blob
);

create table payoff_arch (
  mat_cons_id int not null references mat_cons(id) on delete cascade,
  payoff_count double precision,
  date_ timestamp,
  fio varchar(40),
  goal blob sub_type text
);

alter table works
alter name type varchar(80);

delete from rdb$dependencies
where rdb$dependent_name='RDB$318';

UPDATE RDB$RELATION_FIELDS 
SET RDB$NULL_FLAG=null
WHERE
  RDB$FIELD_NAME='C_DATE' and
  RDB$RELATION_NAME='STUDIES';

alter table studies
alter c_date type timestamp,
add fin smallint default 0 not null,
alter c_date position 4;

alter table employs
add school varchar(70),
add speciality varchar(40),
add ac_degree varchar(40),
add experience timestamp,
add job_descr_num varchar(10),
drop NEXT_STUDY,
add NEXT_STUDY computed by ((select min(c_date) from studies where emp_id=EMPLOYS.id and fin!=1)),
alter boss position 15,
alter note position 13,
alter enter position 11;

alter table man_an
add date_ timestamp,
add period_from timestamp,
add period_to timestamp,
alter note position 5;

alter table m_lists
add report_prsnt timestamp,
alter report_prsnt position 3;

alter table a_lists
add fin_date timestamp,
add CorrNeeded int references corrects(id) on delete set null;

alter table mat_cons
add producer varchar(80),
add category varchar(50),
add prod_date timestamp;

alter table st_places
alter place type varchar(50);

alter table emp_work
add constraint unique_ew unique (emp_id, work_id);

commit;
 
insert into patterns (name, document) 
select name, document from rep_ptrns; 

drop table rep_ptrns;

alter table SOAS_O
drop constraint INTEG_121,
drop constraint INTEG_119;

update CORRECTS 
set INVESTIG='Принятые меры: ' || INVESTIG
where not (INVESTIG is null);

update CLAIMS
set INVEST_RES='Принятые меры: ' || MEASURES
where not (MEASURES is null);

